// The program's entry: brings the engine up in a fixed order (configuration, set-up dialog,
// window and OpenGL context, data pack, loading screen, scene manager), runs the main loop and
// takes everything down again. Every runtime error that escapes a step ends in the fatal exit.
#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include <GL/glew.h>

#include "brumsystem.h"
#include "build_settings.h"
#include "platform/clock/clock.h"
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
#include "util/texture/anisotropy.h"

namespace {

constexpr const char* kFullLogName = "brumvale.log";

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

// A program that a person watches keeps its full log in "brumvale.log" in the folder it runs in and
// says on its terminal what plays and where that log is; a capture build's checks read every line
// on standard output, where they stay.
void openFullLog(const SystemConfig& config) {
    const char* source = config.dataFileMode == 1 ? "its data pack, data.brv" : "the files of data/";
    if (config.aviCapture) {
        LogLine("Capturing \"{}\" (production {}) from {}", config.title, config.sceneSet, source);
        return;
    }
    const std::string path = (std::filesystem::current_path() / kFullLogName).string();
    if (!OpenFullLog(path)) {
        LogLine("Playing \"{}\" (production {}) from {}; no full log: {} cannot be written", config.title,
                config.sceneSet, source, path);
        return;
    }
    LogLine("Playing \"{}\" (production {}) from {}; the full log is {}", config.title, config.sceneSet, source,
            path);
}

int run() {
    if (kBuildUnattended) {
        platform::set_message_boxes_unattended();
    }
    configureSceneSet(kBuildSceneSet, kBuildDataFileMode);
    if (kBuildTestSizes) {
        // The capture tests run on a software renderer, whose anisotropic filtering of a large
        // floor at a grazing angle takes seconds per frame; trilinear filtering shows the same scene.
        set_anisotropy_limit(1.0f);
    }
    SystemConfig& config = *getSystemGlobals().config;
    config.aviCapture = kBuildAviCapture;
    config.testSizes = kBuildTestSizes;
    openFullLog(config);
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

    const uint64_t startMs = platform::milliseconds_since_boot();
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
    const uint64_t playMs = platform::milliseconds_since_boot();
    LogLine("Loaded in {:.1f} s; playing until the music ends (Escape ends it sooner)",
            static_cast<double>(playMs - startMs) / 1000.0);
    runMainLoop(*scenes);
    LogLine("Played for {:.1f} s", static_cast<double>(platform::milliseconds_since_boot() - playMs) / 1000.0);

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
