// The engine's one top-level window with its OpenGL compatibility context (SDL2), and the message
// queue that the window procedure and the main loop work on.
//
// SDL's events are translated into a small set of window messages (size, paint, key down and up,
// mouse, destroy) plus the quit message that post_quit_message() puts in the queue. The
// Escape key is also tracked asynchronously so that code which never dispatches messages (the
// loading screen) can ask whether it is held or was pressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The display modes of the primary display, as the system lists them (duplicates included).
std::vector<DisplayMode> display_modes();

// Why no window can be shown (no X display to connect to, for one), or empty when windows can be.
std::string video_failure();

struct WindowDescription {
    std::string title;
    int32_t width = 0;   // client-area size (framed) or display-mode size (full screen)
    int32_t height = 0;
    bool fullscreen = false;
};

enum class MessageType {
    Size,        // the client area changed: width and height
    Paint,       // the window must be presented again
    KeyDown,     // key: a virtual-key code (VK_ESCAPE is 27)
    SysKeyDown,  // a key pressed with Alt held
    KeyUp,
    SysKeyUp,
    MouseMove,   // x, y in client coordinates
    ButtonDown,  // key: 1 left, 2 right
    ButtonUp,
    MouseWheel,  // wheel: notches
    Close,       // the user asked to close the window
    Destroy,     // the window is going away
    Quit,        // posted by post_quit_message
    Other,       // anything else the system sends
};

struct Message {
    MessageType type = MessageType::Other;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t key = 0;
    int32_t wheel = 0;
    uint32_t code = 0;  // the system's own event number, for diagnostics
};

inline constexpr int32_t kVirtualKeyEscape = 27;

enum class WindowError { None, FullscreenModeFailed, WindowFailed, ContextFailed };

struct WindowResult {
    SDL_Window* window = nullptr;
    void* glContext = nullptr;
    WindowError error = WindowError::None;
};

// Opens the window at the screen's top left: full screen through a change of the display mode to
// width x height at 32 bits per pixel, or framed with a client area of width x height. The context
// is a compatibility profile with 32-bit colour, 24-bit depth and double buffering, made current.
WindowResult create_gl_window(const WindowDescription& description);

// Size of the window's client area in pixels.
void window_client_size(SDL_Window* window, int32_t& width, int32_t& height);

// Swap interval: 1 with vsync, 0 without. False when the driver refuses.
bool set_swap_interval(bool vsync);

void swap_buffers(SDL_Window* window);
void show_and_focus(SDL_Window* window);
void set_cursor_visible(bool visible);
void warp_cursor(SDL_Window* window, int32_t x, int32_t y);

void delete_gl_context(void* glContext);

// Removes the next pending message; false when the queue is empty.
bool peek_message(Message& message);

// Puts the quit message at the end of the queue.
void post_quit_message();

// True when Escape is down now or was pressed since the previous call. Works without dispatching
// messages: it only pumps the system's queue.
bool escape_pressed_async();

}  // namespace platform
