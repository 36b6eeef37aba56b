/*
 * Opens the OpenGL window from SystemConfig, feeds its messages to the running scene manager and
 * draws frames until a quit message arrives. create_window() stores the window handle that
 * wnd_proc() later needs to move the cursor. main_loop() publishes the scene manager in
 * SystemGlobals, and wnd_proc() passes sizes, keys and mouse input on only while that pointer is
 * set. The extension check reads GLEW's flags, so it has to come after GLEW has been initialised
 * on a current context.
 */
#include "system/window.h"

#include <cstddef>
#include <cstdlib>

#include <GL/glew.h>

#include "brumsystem.h"
#include "platform/message_box/message_box.h"
#include "scenes.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

namespace {

// Set when the window moved the cursor itself, so that the move this causes is not acted on.
bool g_cursorRecentred = false;

// Both sides must be larger than this for a new size to count: 17x17 is taken, while 16x600 or 0x0
// leaves the last size in place.
constexpr int32_t kMinimumSize = 16;

}  // namespace

void create_window() {
    SystemConfig& config = *getSystemGlobals().config;
    const platform::WindowDescription description{config.title, config.width, config.height, config.fullscreen != 0};
    const platform::WindowResult result = platform::create_gl_window(description);
    // The failing cases have no break because ExitMsg is meant to end the program; if it returned,
    // the code below would store the handles of a failed window.
    switch (result.error) {
    case platform::WindowError::None: break;
    case platform::WindowError::FullscreenModeFailed: ExitMsg(__FILE__, __LINE__, "Failed to set fullscreen mode");
    case platform::WindowError::WindowFailed:
    case platform::WindowError::ContextFailed: ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    config.hwnd = result.window;
    config.hdc = result.window;
    config.hglrc = result.glContext;

    platform::show_and_focus(result.window);
    platform::set_swap_interval(config.vsync != 0);
    platform::set_cursor_visible(false);
}

void wnd_proc(const platform::Message& message) {
    SystemGlobals& globals = getSystemGlobals();
    switch (message.type) {
    case platform::MessageType::Size:
        if (message.width > kMinimumSize && message.height > kMinimumSize) {
            globals.config->width = message.width;
            globals.config->height = message.height;
            // The configuration already holds the new size here, so it is kept even when no scene
            // manager is running yet.
            if (globals.scenes != nullptr) {
                globals.scenes->resize(message.width, message.height);
            }
        }
        break;
    case platform::MessageType::KeyDown:
    case platform::MessageType::SysKeyDown:
        if (message.key == platform::kVirtualKeyEscape) {
            LogVerbose("  Got VK_ESCAPE at {}:{}", __FILE__, __LINE__);
            // This only posts the request: wnd_proc() goes on to record the key, and main_loop()
            // stops when it takes the quit message from the queue.
            platform::post_quit_message();
        }
        // The scenes' keyboard block: the model viewer's keys and the free camera read it.
        if (globals.scenes != nullptr) globals.scenes->keyboard.record(message.key, true);
        break;
    case platform::MessageType::KeyUp:
    case platform::MessageType::SysKeyUp:
        if (globals.scenes != nullptr) globals.scenes->keyboard.record(message.key, false);
        break;
    case platform::MessageType::Destroy: platform::post_quit_message(); break;
    case platform::MessageType::MouseMove:
        if (globals.scenes != nullptr) {
            MouseState& mouse = globals.scenes->mouse;
            if (g_cursorRecentred) {
                // The warp's own move back to the centre is no look: the movement not yet read
                // stays as it was.
                g_cursorRecentred = false;
                // Shifting previous by the same amount as the position keeps their difference.
                // With previousX 395 and x 410, 15 is unread; a warp back to 400 adds -10, giving
                // 385 and 400, still 15.
                mouse.previousX += message.x - mouse.x;
                mouse.previousY += message.y - mouse.y;
                mouse.x = message.x;
                mouse.y = message.y;
            } else {
                mouse.x = message.x;
                mouse.y = message.y;
                if (mouse.captured) {
                    // Raised before the warp, so that it is already set when the move caused by
                    // the warp arrives.
                    g_cursorRecentred = true;
                    platform::warp_cursor(globals.config->hwnd, globals.config->width / 2, globals.config->height / 2);
                }
            }
        }
        break;
    case platform::MessageType::ButtonDown:
    case platform::MessageType::ButtonUp:
        // The free camera looks around while the right button is held (button 2; 1 is the left).
        if (globals.scenes != nullptr && message.key > 0) {
            MouseState& mouse = globals.scenes->mouse;
            const auto button = static_cast<std::size_t>(message.key);
            const bool down = message.type == platform::MessageType::ButtonDown;
            mouse.held[button] = down ? 1 : 0;
            // A release clears held but leaves pressed set, so a click that starts and ends
            // between two frames can still be seen.
            if (down) mouse.pressed[button] = 1;
        }
        break;
    case platform::MessageType::MouseWheel:
        // Added up, because several wheel messages can arrive between two frames.
        if (globals.scenes != nullptr) globals.scenes->mouse.wheel += message.wheel;
        break;
    case platform::MessageType::Other: LogVerbose("Got unhandled message: {:#x}", message.code); break;
    default: break;
    }
}

void main_loop(Scenes& scenes) {
    SystemGlobals& globals = getSystemGlobals();
    globals.scenes = &scenes;
    for (;;) {
        // One frame is drawn before each emptying of the queue, so the first frame comes before
        // any message is handled here, and input reaches the scenes in the next frame.
        globals.scenes->drawFrame();
        platform::Message message;
        while (platform::peek_message(message)) {
            if (message.type == platform::MessageType::Quit) {
                LogVerbose("  Got WM_QUIT at {}:{}", __FILE__, __LINE__);
                // Cleared before returning, so that a message handled after the loop does not
                // reach a scene manager that may be gone.
                globals.scenes = nullptr;
                LogVerbose("Main loop done");
                return;
            }
            wnd_proc(message);
        }
    }
}

std::string missing_extensions_text(const std::vector<std::string>& missing) {
    if (missing.empty()) {
        return {};
    }
    // Two names A and B give "Extensions A, B not supported, ..."; a single one gives "Extension A
    // not supported, ...".
    std::string text = missing.size() > 1 ? "Extensions " : "Extension ";
    for (size_t index = 0; index < missing.size(); ++index) {
        if (index > 0) {
            text += ", ";
        }
        text += missing[index];
    }
    text +=
        " not supported, which means this demo probably won't run very well or at all. If you still want to risk "
        "it, press OK. \n\n(Side effects may include bubonic plague, outbreaks of cholera, Spontaneous Massive "
        "Existence Failures and other conditions too horrible for mere words. The author of this application does "
        "not take responsibility for any damages, injuries or death resulting from the erroneous use of this "
        "product.)";
    return text;
}

std::vector<std::string> missing_gl_extensions() {
    // Filled anew on each call: a static table would keep the flags as they were at the first
    // call, even if GLEW was initialised later.
    const struct {
        GLboolean present;
        const char* name;
    } required[] = {
        {GLEW_ARB_vertex_program, "GLEW_ARB_vertex_program"},
        {GLEW_ARB_fragment_program, "GLEW_ARB_fragment_program"},
        {GLEW_ARB_multitexture, "GLEW_ARB_multitexture"},
        {GLEW_ARB_vertex_shader, "GLEW_ARB_vertex_shader"},
        {GLEW_ARB_fragment_shader, "GLEW_ARB_fragment_shader"},
        {GLEW_ARB_multisample, "GLEW_ARB_multisample"},
        {GLEW_ARB_point_sprite, "GLEW_ARB_point_sprite"},
        {GLEW_EXT_texture_filter_anisotropic, "GLEW_EXT_texture_filter_anisotropic"},
        {GLEW_ARB_vertex_buffer_object, "GLEW_ARB_vertex_buffer_object"},
        {GLEW_EXT_framebuffer_object, "GLEW_EXT_framebuffer_object"},
        {GLEW_ARB_texture_non_power_of_two, "GLEW_ARB_texture_non_power_of_two"},
        {GLEW_ARB_texture_float, "GLEW_ARB_texture_float"},
        {GLEW_ARB_draw_buffers, "GLEW_ARB_draw_buffers"},
        {GLEW_ARB_depth_texture, "GLEW_ARB_depth_texture"},
    };
    std::vector<std::string> missing;
    for (const auto& extension : required) {
        if (extension.present == GL_FALSE) {
            missing.emplace_back(extension.name);
        }
    }
    return missing;
}

void check_gl_extensions() {
    const std::string text = missing_extensions_text(missing_gl_extensions());
    if (text.empty()) {
        return;
    }
    const platform::MessageBoxResult answer = platform::show_message_box(
        "Missing extension(s)", text, platform::MessageBoxButtons::OkCancel, platform::MessageBoxIcon::Question);
    // std::exit runs the destructors of static objects but not those of locals in the calling
    // functions.
    if (answer != platform::MessageBoxResult::Ok) {
        std::exit(1);
    }
}
