// The scene manager: builds the production's scene list with everything the scenes share (music
// clock and sync tracks, input blocks, common and composition frame buffers) and composes each
// frame from the scenes that the ActiveScene tracks select.
//
//   Scenes scenes;        // loads everything while the loading screen shows
//   scenes.start();       // holds the loading screen, starts the music, waits for beat 0
//   scenes.drawFrame();   // once per main-loop turn
//
// With AVI capture on (a capture build), the music stays paused and every frame moves it on by
// 1/30 s: each frame is written with its slice of the decoded music into numbered AVI files named
// after the production (title.01.avi, title.02.avi, ...; the log names each as it starts),
// whatever the speed of rendering, until the music ends, or, without music, until Escape.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame_composer.h"
#include "util/input_state.h"
#include "scenes/model_cache.h"
#include "util/aviwriter.h"

struct AudioSlice;
class FBO;
class Music;
class Scene;
class Text;
struct WorldSwitches;
namespace Effects {
class PostProc;
}

// Whether an ActiveScene track value (truncated toward zero) selects one of sceneCount scenes.
bool selects_scene(int32_t trackValue, size_t sceneCount) noexcept;

// Fills `selected` with the scene indices that the four ActiveScene track values select, in track
// order: values outside 0 .. sceneCount - 1 are skipped; repeats stay. The caller keeps the list,
// so that a frame's selection allocates nothing.
void select_scenes(const std::array<int32_t, 4>& trackValues, size_t sceneCount, std::vector<size_t>& selected);

// The names of the tracks every production has, with their defaults, in opening order.
struct CommonTrack {
    const char* name;
    float defaultValue;
};
const std::vector<CommonTrack>& common_tracks();

// What the manager hands every scene before its init.
struct SceneServices {
    KeyboardState* keyboard = nullptr;
    MouseState* mouse = nullptr;
    Music* music = nullptr;
    FBO* commonFbo = nullptr;
    ModelCache* modelCache = nullptr;
    float aspect = 16.0f / 9.0f;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
};

// Builds the scenes of a class list in order into `scenes`: each is made by `make`, given the
// services, reset to the engine's GL state, initialised and sized to the view before the next one
// is made, so an earlier scene's track defaults win; the worlds each scene made are then prepared for
// what `reachable` says the production's tracks can switch on. A class `make` answers with null for
// is a std::runtime_error naming it. `step` runs after every scene (the loading screen's progress).
using SceneMaker = std::function<std::unique_ptr<Scene>(const std::string& className)>;
void build_scenes(const std::vector<std::string>& classNames, const SceneMaker& make, const SceneServices& services,
                  const WorldSwitches& reachable, std::vector<std::unique_ptr<Scene>>& scenes,
                  const std::function<void()>& step);

class Scenes {
public:
    Scenes();
    ~Scenes();
    Scenes(const Scenes&) = delete;
    Scenes& operator=(const Scenes&) = delete;

    void start();
    void drawFrame();
    void resize(int width, int height);

    int32_t viewWidth() const noexcept { return viewWidth_; }
    int32_t viewHeight() const noexcept { return viewHeight_; }
    Music& music() noexcept { return *music_; }

    KeyboardState keyboard;
    MouseState mouse;

private:
    void openCommonTracks();
    void openPostProcTracks();
    void loadProduction();
    void setUpCapture();
    // Names the capture file in the log when the writer has started a new one.
    void logCaptureFile();
    void captureFrame();
    // Finishes the capture files with what they could keep, then ends the program with the message
    // and how many frames were kept.
    [[noreturn]] void failCapture(int32_t line, std::string_view message);
    // The decoded 16-bit music that goes with a captured frame; empty past the end or without it.
    AudioSlice captureAudioSlice(int32_t frame) const;
    void advanceCapture();

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Text> infoText_;  // never drawn by the frame; sized with the window
    int32_t windowWidth_ = 0;
    int32_t windowHeight_ = 0;
    int32_t viewWidth_ = 0;
    int32_t viewHeight_ = 0;
    float aspect_ = 0.0f;
    std::unique_ptr<Music> music_;
    std::shared_ptr<FBO> commonFbo_;
    // After the scenes in declaration order, so its models outlive them and are released, with
    // their GL objects, while the context still exists.
    ModelCache modelCache_;
    std::vector<std::shared_ptr<FBO>> compositionFbos_;
    std::vector<std::unique_ptr<Effects::PostProc>> effects_;
    int32_t frameCount_ = 0;
    uint64_t startMs_ = 0;  // when start() ended, for the average frame rate
    bool quitPosted_ = false;
    FrameComposer composer_;
    std::vector<size_t> selectedScenes_;  // this frame's scenes, kept for its storage
    // Per scene, the heap allocations of its draws in this frame, kNotDrawn when it did not draw.
    static constexpr uint64_t kNotDrawn = UINT64_MAX;
    std::vector<uint64_t> sceneAllocations_;
    // Whether the allocation count looks past the driver's own allocations while a scene draws
    // (util/heap_count.h): only under a driver that generates code.
    bool countLeavesOutDriver_ = false;
    // The capture build's timing line of the frame: its first slot's scene, times and allocations.
    void logFrameTiming(int64_t firstScene, double cpuMs, double glMs) const;

    // AVI capture.
    bool capturing_ = false;
    AVIWriter aviWriter_;
    int32_t captureWidth_ = 0;
    int32_t captureHeight_ = 0;
    int32_t captureFps_ = 30;
    int32_t captureFileLogged_ = 0;     // the number of the last capture file the log named
    std::vector<uint8_t> frameBuffer_;  // one frame in the writer's padded rows
};
