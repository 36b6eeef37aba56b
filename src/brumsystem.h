// The engine's settings record and the productions (scene sets) of this build.
//
// There is no command line or configuration file: the entry point calls configureSceneSet() with
// the build's scene set and data-file mode, the set-up dialog and the window complete the record,
// and every part of the engine reads it through getSystemGlobals().config.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

class Scenes;

struct SystemConfig {
    std::array<char, 256> syncHost{};  // zero-terminated host name of the sync-tracker editor
    int32_t width = -1;                // -1: the largest display mode, until the dialog chooses
    int32_t height = -1;
    int32_t fullscreen = 1;
    int32_t samples = 4;
    int32_t vsync = 1;
    int32_t syncClient = 0;
    bool aviCapture = false;
    bool freeCamera = false;
    // Set only in the end-to-end capture tests' programs: scenes whose shadow maps, atlases and
    // feedback buffers make a whole production far too slow under software GL take their test
    // sizes. Never in a shipped program.
    bool testSizes = false;
    SDL_Window* hdc = nullptr;   // what buffer swaps present to: the window itself on this platform
    void* hglrc = nullptr;       // the OpenGL context
    SDL_Window* hwnd = nullptr;  // the main window
    void* hinstance = nullptr;   // the process instance (no meaning on this platform, kept empty)
    int32_t sceneSet = 0;
    int32_t dataFileMode = 0;  // 0 loose files, 1 read the data pack, 2 record files and write the pack
    float musicVolume = 1.0f;
    float beatOffset = 0.0f;
    std::string title;
    std::string loaderImage;
    int32_t loadingScreenKind = 0;  // 0 loader image and progress bar, 1 ASCII rendition, 2 circles
    uint32_t loadingHoldMs = 0;
    float progressBarOffsetY = 0.0f;
    float loaderImageOffsetY = 0.0f;
    std::string musicFile;  // an audio file or a music description (.xml); empty: no music
    // Where the sync device reads (and an editor session saves) the track files: trackFolder().
    std::string trackBase = "data/sync_tracker/";
    float bpm = 75.0f;
    int32_t aspectNumerator = 21;
    int32_t aspectDenominator = 9;

    SystemConfig();

    // The sync host up to its terminating zero.
    std::string syncHostName() const;
    void setSyncHost(const std::string& host);
};

struct SystemGlobals {
    std::unique_ptr<SystemConfig> config;
    Scenes* scenes = nullptr;  // the running scene manager while the main loop runs; not owned
};

SystemGlobals& getSystemGlobals();

// Whether the scenes take their test sizes: only in the capture tests' programs (testSizes above).
bool use_test_sizes();

// The folder of a production's track files. Productions share track names with different meanings,
// so the data tree keeps each production's files apart: the default production's (11) in
// data/sync_tracker itself, every other's in data/sync_tracker/set<n>, where the plain-file mode
// reads them. A data pack holds the production's files under the shared folder's names, as the
// pack writer records them (tools/make_pack.sh gives it the production's folder under that name).
std::string trackFolder(int32_t sceneSet, int32_t dataFileMode);

// Installs a fresh configuration with the defaults and the values of the scene set.
// Throws std::runtime_error("Unknown scene set in brumsystem!") for a number not in the table; the
// installed record then keeps its defaults and the two numbers.
void configureSceneSet(const int32_t& sceneSet, const int32_t& dataFileMode);
