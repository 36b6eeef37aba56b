/*
 * Sits between the program and SDL: it starts the video system on demand, lists modes, creates the
 * GL window and turns SDL events into Messages. Events reach the program one at a time through
 * peek_message, which polls the queue and translates what it finds. Escape takes a second path: an
 * event watch notes each press as it is queued, so escape_pressed_async can report it without
 * taking events from the queue. The module's state is process-wide: the registered event type and
 * the Escape flag.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include "platform/window/virtual_keys.h"

namespace platform {

namespace {

// The quit message travels through SDL's queue so that it keeps its order with the system's.
Uint32 g_userEventType = 0;
// Marks the user event as a quit request; translate checks it together with the event type.
constexpr Sint32 kQuitCode = 1;

// Set by the watch on a press and cleared when escape_pressed_async reports it.
bool g_escapeSeen = false;

int SDLCALL watch_escape(void*, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_ESCAPE) {
        g_escapeSeen = true;
    }
    // SDL ignores the value a watch returns; the event stays in the queue either way.
    return 1;
}

// Returns true once video runs. The event type and the watch are registered only in the call that
// starts it, so repeated calls do not add a second watch.
bool ensure_video() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    g_userEventType = SDL_RegisterEvents(1);
    SDL_AddEventWatch(&watch_escape, nullptr);
    return true;
}

void push_user_event(Sint32 code) {
    SDL_Event event{};
    event.type = g_userEventType;
    event.user.code = code;
    SDL_PushEvent(&event);
}

Message translate_window_event(const SDL_WindowEvent& window) {
    Message message;
    // For window events the code is the window event's own id, replacing the general event type
    // that translate stores for the others.
    message.code = window.event;
    switch (window.event) {
    // Sent for every change of size, whether by the user or by a call, so one case covers both.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        message.type = MessageType::Size;
        message.width = window.data1;
        message.height = window.data2;
        break;
    case SDL_WINDOWEVENT_EXPOSED: message.type = MessageType::Paint; break;
    // Closing destroys the window, as the system's default handling of a close request does.
    case SDL_WINDOWEVENT_CLOSE: message.type = MessageType::Destroy; break;
    default: break;
    }
    return message;
}

// An event without a case keeps the type of a fresh Message and carries only its code, so callers
// still receive it and must pass over it.
Message translate(const SDL_Event& event) {
    Message message;
    message.code = event.type;
    switch (event.type) {
    case SDL_WINDOWEVENT: return translate_window_event(event.window);
    // The video system turns Ctrl+C and SIGTERM into a quit request: the program ends as when its
    // window is closed, after the frame in hand.
    case SDL_QUIT: message.type = MessageType::Destroy; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        // Alt decides between the two families of key messages: F4 with Alt held arrives as
        // SysKeyDown, alone as KeyDown.
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        message.type = down ? (alt ? MessageType::SysKeyDown : MessageType::KeyDown)
                            : (alt ? MessageType::SysKeyUp : MessageType::KeyUp);
        // Keys without a virtual-key number arrive as key 0.
        message.key = virtual_key_from_sdl(event.key.keysym.sym);
        break;
    }
    case SDL_MOUSEMOTION:
        message.type = MessageType::MouseMove;
        message.x = event.motion.x;
        message.y = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        message.type = event.type == SDL_MOUSEBUTTONDOWN ? MessageType::ButtonDown : MessageType::ButtonUp;
        // Left is 1, right is 2; the middle and extra buttons all give 0.
        message.key = event.button.button == SDL_BUTTON_RIGHT ? 2 : (event.button.button == SDL_BUTTON_LEFT ? 1 : 0);
        message.x = event.button.x;
        message.y = event.button.y;
        break;
    case SDL_MOUSEWHEEL:
        message.type = MessageType::MouseWheel;
        message.wheel = event.wheel.y;
        break;
    default:
        if (event.type == g_userEventType && event.user.code == kQuitCode) {
            message.type = MessageType::Quit;
        }
        break;
    }
    return message;
}

}  // namespace

// An empty string means that a usable screen was found; otherwise the text says why not.
std::string video_failure() {
    if (!ensure_video()) {
        const std::string reason = SDL_GetError();
        return reason.empty() ? "the video system did not start" : reason;
    }
    // Without an X display SDL falls back to drivers that draw nowhere anybody can see.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    // The drivers are checked by name because they start without an error; the empty mode list
    // catches other drivers that offer no screen.
    if (driver == "offscreen" || driver == "dummy" || display_modes().empty()) {
        return "the video system found no screen; its driver is \"" + driver + "\"";
    }
    return {};
}

// Covers the first display only. A size can appear more than once, as modes that differ only in
// refresh rate are not merged.
std::vector<DisplayMode> display_modes() {
    std::vector<DisplayMode> modes;
    if (!ensure_video()) {
        return modes;
    }
    // A failure gives a negative count, so the loop does not run and the list stays empty.
    const int count = SDL_GetNumDisplayModes(0);
    for (int index = 0; index < count; ++index) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, index, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            modes.push_back({static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h)});
        }
    }
    return modes;
}

// On FullscreenModeFailed or ContextFailed the result still holds the window, which is not
// destroyed here; only WindowFailed comes without one.
WindowResult create_gl_window(const WindowDescription& description) {
    WindowResult result;
    if (!ensure_video()) {
        result.error = WindowError::WindowFailed;
        return result;
    }
    // SDL uses these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // The window starts hidden, so it does not appear before show_and_focus is called. Only a
    // windowed one can be resized by the user.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | (description.fullscreen ? 0u : Uint32{SDL_WINDOW_RESIZABLE});
    SDL_Window* window = SDL_CreateWindow(description.title.c_str(), 0, 0, description.width, description.height, flags);
    if (window == nullptr) {
        result.error = WindowError::WindowFailed;
        return result;
    }
    result.window = window;
    if (description.fullscreen) {
        // The refresh rate stays 0, which leaves its choice to SDL.
        SDL_DisplayMode mode{};
        mode.format = SDL_PIXELFORMAT_RGB888;
        mode.w = description.width;
        mode.h = description.height;
        // The mode is chosen before the switch, because SDL_WINDOW_FULLSCREEN then takes the
        // display to that mode.
        if (SDL_SetWindowDisplayMode(window, &mode) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
            result.error = WindowError::FullscreenModeFailed;
            return result;
        }
    }
    result.glContext = SDL_GL_CreateContext(window);
    if (result.glContext == nullptr) {
        result.error = WindowError::ContextFailed;
        return result;
    }
    SDL_GL_MakeCurrent(window, result.glContext);
    return result;
}

void window_client_size(SDL_Window* window, int32_t& width, int32_t& height) {
    int w = 0;
    int h = 0;
    // Measured in pixels of the drawable, which on a high-density display can exceed the window's
    // size in screen units.
    SDL_GL_GetDrawableSize(window, &w, &h);
    width = w;
    height = h;
}

// Acts on the current GL context, so one must exist first; false means that the driver refused the
// interval.
bool set_swap_interval(bool vsync) { return SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0; }

void swap_buffers(SDL_Window* window) {
    if (window != nullptr) {
        SDL_GL_SwapWindow(window);
    }
}

void show_and_focus(SDL_Window* window) {
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
}

void set_cursor_visible(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

void warp_cursor(SDL_Window* window, int32_t x, int32_t y) { SDL_WarpMouseInWindow(window, x, y); }

void delete_gl_context(void* glContext) {
    if (glContext != nullptr) {
        SDL_GL_DeleteContext(glContext);
    }
}

// Takes at most one event and never waits. False means that the queue is empty or video is not
// running, and message is then left unchanged.
bool peek_message(Message& message) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0) {
        return false;
    }
    message = translate(event);
    return true;
}

// The request only joins the queue; the caller sees Quit when peek_message reaches it, after the
// events queued earlier.
void post_quit_message() {
    if (ensure_video()) {
        push_user_event(kQuitCode);
    }
}

bool escape_pressed_async() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    // Updates the keyboard state and runs the watch on new events, but leaves them queued for
    // peek_message.
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool held = keys != nullptr && keys[SDL_SCANCODE_ESCAPE] != 0;
    // A tap pressed and released between two calls is no longer held, yet the flag still reports
    // it. Clearing the flag makes such a tap count once.
    const bool seen = g_escapeSeen;
    g_escapeSeen = false;
    return held || seen;
}

}  // namespace platform
