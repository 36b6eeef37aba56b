// The program's entry: brings the engine up in a fixed order (configuration, set-up dialog,
// window and OpenGL context, data pack, loading screen, scene manager), runs the main loop and
// takes everything down again. Every runtime error that escapes a step ends in the fatal exit.
#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include <GL/glew.h>

#include "brumsystem.h"
#include "build_settings.h"
#include "platform/message_box/message_box.h"
#include "platform/window/window.h"
#include "scenes.h"
#include "system/setup_dialog.h"
#include "system/window.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/loading_screen/loading_screens.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

namespace {

// True when both have the same length and the same bytes.
bool StringEquals(const std::string& text, const char* other) { return text == other; }

bool isLocalHost(const std::string& host) {
    return StringEquals(host, "localhost") || StringEquals(host, "127.0.0.1") || StringEquals(host, "");
}

void runMainLoop(Scenes& scenes) {
    try {
        main_loop(scenes);
    } catch (const std::exception& error) {
        LogLine("Caught exception in message loop: {}", error.what());
        ExitMsg(__FILE__, __LINE__, "Exception: {}", error.what());
    }
}

int run() {
    if (kBuildUnattended) {
        platform::set_message_boxes_unattended();
    }
    configureSceneSet(kBuildSceneSet, kBuildDataFileMode);
    SystemConfig& config = *getSystemGlobals().config;
    config.aviCapture = kBuildAviCapture;
    config.testSizes = kBuildTestSizes;
    LogVerbose("[Starting run of {}]", config.title);

    const int dialogResult = show_setup_dialog();
    if (dialogResult == kSetupFailed) {
        LogLine("-1 returned, last error is {}", static_cast<uint32_t>(errno));
        LogLine("Bye!");
        return 0;
    }
    if (dialogResult != kSetupRun && dialogResult != kSetupGetAvi) {
        LogLine("Bye!");
        return 0;
    }

    if (config.aviCapture) {
        config.fullscreen = 0;
    }
    if (config.syncClient != 0 && isLocalHost(config.syncHostName())) {
        config.fullscreen = 0;
    }

    create_window();
    glewExperimental = GL_TRUE;
    const GLenum glewStatus = glewInit();
    // A GLX context is what we asked for; GLEW's complaint about a missing GLX display on EGL
    // systems is not an error for it.
    if (glewStatus != GLEW_OK && glewStatus != GLEW_ERROR_NO_GLX_DISPLAY) {
        ExitMsg(__FILE__, __LINE__, "GLEW Error: {}", reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
    }
    LogVerbose("Using GLEW {}", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
    check_gl_extensions();
    if (kBuildTestSizes) {
        LimitAnisotropyForTests(1.0f);
    }

    if (config.syncClient != 0 && config.dataFileMode == 2) {
        ShowMessageBox("Warning", "Can't act as Sync Client in data file write mode!");
        config.syncClient = 0;
    }
    GLint maxVertexAttribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxVertexAttribs);
    LogVerbose("OpenGL version: {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    LogVerbose("Driver vendor: {}", reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    LogVerbose("GL_MAX_VERTEX_ATTRIBS: {}", maxVertexAttribs);
    LogVerbose("=== Initializing data ===");

    g_dataFileMode = config.dataFileMode;
    install_loading_screens(config.width, config.height,
                            static_cast<float>(config.aspectNumerator) / static_cast<float>(config.aspectDenominator));

    for (int pass = 0; pass < 2; ++pass) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
        platform::swap_buffers(config.hdc);
    }
    release_loading_screen_texture();
    update_loading_screen(1.0f, false);
    DataFile::read("data.brv");
    load_loading_screen_texture(config.loaderImage);
    update_loading_screen(1.0f, false);

    auto scenes = std::make_unique<Scenes>();
    DataFile::write("data.brv");
    LogVerbose("Starting scenes");
    scenes->start();
    runMainLoop(*scenes);

    LogVerbose("Destroying loading screen data");
    release_loading_screen_texture();
    LogVerbose("Destroying scenes");
    scenes.reset();
    LogVerbose("Taking down window context");
    platform::delete_gl_context(config.hglrc);
    config.hglrc = nullptr;
    LogVerbose("[Clean exit from {}]", config.title);
    return 0;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const std::exception& error) {
        ExitMsg(__FILE__, __LINE__, "Caught Exception in main: {}", error.what());
    }
}
