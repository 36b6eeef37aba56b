/*
 * Loads a production's scenes and runs them frame by frame against the music clock. The
 * constructor creates buffers, music, tracks and effects first, because the scenes are then built
 * with pointers to them and with the view size. start() must come before the first drawFrame(),
 * which updates the music, turns four track values into scene indices and has the composer call
 * back to draw each scene. In a capture build the same frame is also read back and written with
 * its sound, and frameCount_ rather than real time moves the music on. A quit is posted once,
 * after which frames are no longer drawn.
 */
#include "scenes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <fmt/format.h>

#include "brumsystem.h"
#include "effects/postproc.h"
#include "effects/postproc_set.h"
#include "objects3d/variant_preparation.h"
#include "platform/clock/clock.h"
#include "platform/random/random.h"
#include "platform/window/window.h"
#include "util/gl_state/gl_state.h"
#include "scenes/productions.h"
#include "scenes/scene.h"
#include "scenes/scene_classes.h"
#include "util/avicapture.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/fbo/fbo.h"
#include "util/frametimer.h"
#include "util/heap_count.h"
#include "util/letterbox.h"
#include "util/log/exit_msg.h"
#include "util/log/first_use.h"
#include "util/log/log.h"
#include "util/music/music.h"
#include "util/text/text.h"

namespace {

// Placeholder size: the constructor's call to resize() gives the buffers the view's size before
// any scene is built.
constexpr int kInitialBufferSize = 512;
constexpr FBOType kCompositionFboType = FBOTypeDepthBufferRGBA8NoMipmaps;
constexpr FBOType kCommonFboType = FBOTypeDepthBufferRGBA8;
// In slot order: drawFrame() reads these by index into its four track values, and the last slot
// doubles as the overlay.
constexpr const char* kActiveSceneTracks[] = {"ActiveScene1st", "ActiveScene2nd", "ActiveScene3rd", "ActiveScene4th"};
constexpr const char* kInfoFont = "data/common/fonts/digital-7__mono_.ttf";
constexpr uint32_t kInfoFontSize = 72;

// What the common tracks can switch on in the worlds of the production, for their preparation.
WorldSwitches trackedWorldSwitches(const Music* music) {
    // Without music the switch keeps its default. With it, the highest value the track can reach
    // decides, not the current one, so a switch that turns on late in the production is still
    // prepared during loading.
    WorldSwitches switches;
    // The camera takes focus above a half (Camera::ApplyEffects).
    switches.depthOfField = music != nullptr && music->value_range("cameraFocusEnable").high > 0.5f;
    return switches;
}

}  // namespace

// The scene joins the list before its init runs, and the services are assigned before init so that
// init can use them. An exception from any scene ends the loop and leaves the earlier ones in the
// list.
void build_scenes(const std::vector<std::string>& classNames, const SceneMaker& make, const SceneServices& services,
                  const WorldSwitches& reachable, std::vector<std::unique_ptr<Scene>>& scenes,
                  const std::function<void()>& step) {
    for (const std::string& className : classNames) {
        // The log line below prints the list's size before the scene is added, which is the index
        // the ActiveScene tracks will select it by.
        std::unique_ptr<Scene> scene = make(className);
        if (!scene) {
            throw std::runtime_error("Scene class " + className + " is not built");
        }
        // The time of day as the log's time stamp gives it, without its brackets.
        LogVerbose("   {:02}: {:32} ({})", scenes.size(), className, Timestamp().substr(1, 12));
        Scene& added = *scenes.emplace_back(std::move(scene));
        added.keyboard = services.keyboard;
        added.mouse = services.mouse;
        added.music = services.music;
        added.commonFbo = services.commonFbo;
        added.modelCache = services.modelCache;
        added.aspect = services.aspect;
        // Reset before init so that the scene doesn't inherit GL state from the previous step, and
        // again after the preparation so that the loading screen and the next scene don't inherit
        // this one's.
        resetGLState();
        added.init();
        added.resize(services.viewWidth, services.viewHeight);
        // The shader variants of the worlds the scene made, while the loading screen shows, and the
        // targets of the passes the common tracks can switch on.
        const uint32_t variants = PrepareNewWorlds(reachable);
        if (variants > 0) LogDetail("Prepared {} shader variants for scene {}", variants, className);
        resetGLState();
        if (step) {
            step();
        }
    }
}

// With 5 scenes the values 0 to 4 select and -1 or 5 do not; with no scenes nothing does. As
// fractions are cut toward zero, a track at -0.5 arrives here as 0 and selects the first scene.
bool selects_scene(int32_t trackValue, size_t sceneCount) noexcept {
    return trackValue >= 0 && static_cast<size_t>(trackValue) < sceneCount;
}

void select_scenes(const std::array<int32_t, 4>& trackValues, size_t sceneCount, std::vector<size_t>& selected) {
    // Clearing keeps the vector's capacity, so after the first few frames the push_backs reuse it.
    // With 5 scenes the values 2, -1, 2, 7 give the list 2, 2.
    selected.clear();
    for (const int32_t value : trackValues) {
        if (selects_scene(value, sceneCount)) {
            selected.push_back(static_cast<size_t>(value));
        }
    }
}

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. The ActiveScene defaults make a production without those tracks show scene 0 alone: the
// first slot starts at 0, the others at -1, which selects nothing.
const std::vector<CommonTrack>& common_tracks() {
    static const std::vector<CommonTrack> tracks = {
        {"ActiveScene1st", 0.0f},       {"ActiveScene2nd", -1.0f},        {"ActiveScene3rd", -1.0f},
        {"ActiveScene4th", -1.0f},      {"cameraNumber", 0.0f},           {"cameraEyeX", 15.0f},
        {"cameraEyeY", 15.0f},          {"cameraEyeZ", 15.0f},            {"cameraDstX", 0.0f},
        {"cameraDstY", 0.0f},           {"cameraDstZ", 0.0f},             {"cameraUpX", 0.0f},
        {"cameraUpY", 1.0f},            {"cameraUpZ", 0.0f},              {"cameraFoV", 45.0f},
        {"cameraShake", 0.0f},          {"cameraRoll", 0.0f},             {"cameraFocusEnable", 0.0f},
        {"cameraFocusDebug", 0.0f},     {"cameraFocusPoint", 0.2f},       {"cameraFocusRange", 0.1f},
        {"cameraFocusFalloff", 2.0f},   {"cameraFocusSamples", 35.0f},    {"cameraFocusScale", 1.0f},
        {"lightX", 5.0f},               {"lightY", 15.0f},                {"lightZ", 15.0f},
        {"lightH", 1.0f},               {"lightS", 1.0f},                 {"lightL", 1.0f},
        {"lightIntensity", 1.0f},       {"lightRange", -1.0f},            {"lightAmbient", 1.0f},
        {"lightExposure", 2.2f},        {"lightIBL", 1.0f},               {"lightF0", 4.0f},
        {"lightDrawSize", 0.1f},        {"lightShadows", 0.0f},           {"lightShadowStrength", 0.75f},
        {"lightShadowClip", 1.0f},      {"lightShadowsPerFrame", 50.0f},  {"lightDirectionalOffset", 0.0f},
        {"sceneGlowSamples", 35.0f},    {"sceneGlowScale", 3.0f},         {"sceneGlowIntensity", 1.0f},
        {"sceneSkyBoxRot", 0.0f},       {"sceneSkyBoxHeight", 0.0f},      {"sceneForceDoubleSided", 0.0f},
        {"sceneCullOutsideFrustum", 0.0f},
    };
    return tracks;
}

Scenes::Scenes() {
    const SystemConfig& config = *getSystemGlobals().config;
    // Both casts come before the division, since whole numbers would lose the fraction: 16 over 9
    // must give 1.78, not 1. resize() needs this value to fit the view.
    aspect_ = static_cast<float>(config.aspectNumerator) / static_cast<float>(config.aspectDenominator);

    set_frame_timer_base();
    infoText_ = std::make_unique<Text>(kInfoFont, kInfoFontSize, Text::kOutlineFont);

    LogVerbose("=== Setting up common FBO ===");
    commonFbo_ = std::make_shared<FBO>(kInitialBufferSize, kInitialBufferSize, kCommonFboType, 0);
    LogVerbose("=== Setting up composition buffers ===");
    // The first of the three composition buffers gets the configured sample count; the loop below
    // adds two with none.
    compositionFbos_.push_back(
        std::make_shared<FBO>(kInitialBufferSize, kInitialBufferSize, kCompositionFboType, config.samples));
    for (int buffer = 1; buffer < 3; ++buffer) {
        compositionFbos_.push_back(std::make_shared<FBO>(kInitialBufferSize, kInitialBufferSize, kCompositionFboType, 0));
    }
    LogVerbose("  Done setting up composition buffers");

    // glGetString answers null on failure, so the name is checked before each use.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    countLeavesOutDriver_ = gl_driver_generates_code(renderer == nullptr ? "" : renderer);

    // Must exist before setUpCapture(), which reads its audio format, and before any track is
    // opened.
    music_ = std::make_unique<Music>();
    capturing_ = config.aviCapture;
    if (capturing_) {
        // The frame report's allocation counts mean different things with and without the driver's.
        LogLine("GL renderer {}: the allocation count {} the driver's own allocations",
                renderer == nullptr ? "unknown" : renderer, countLeavesOutDriver_ ? "leaves out" : "keeps");
        setUpCapture();
    }
    // The common tracks come before the effects' and the scenes' own, since the first opening of a
    // track settles its default. loadProduction() also reads the range of cameraFocusEnable, so
    // that track must be open by then.
    openCommonTracks();
    LogVerbose("=== Loading post processing effects ===");
    effects_ = Effects::make_postprocs();
    openPostProcTracks();
    composer_.prepare();

    // Has to follow the creation of all buffers, which it resizes, and precede loadProduction(),
    // which copies the view size into the services.
    resize(config.width, config.height);

    LogVerbose("=== Loading Scenes ===");
    const uint64_t loadStart = platform::milliseconds_since_boot();
    loadProduction();
    LogVerbose("=== Done loading {} scene(s) in {:.2f} seconds ===", scenes_.size(),
               static_cast<double>(platform::milliseconds_since_boot() - loadStart) * 0.001);
}

Scenes::~Scenes() {
    LogVerbose("Scenes destructor: destroying scenes");
    // The scenes go first because they hold plain pointers to the music, the common buffer and the
    // model cache, which this object owns. Clearing them here, rather than leaving it to member
    // order, keeps all three alive while the scenes are destroyed.
    scenes_.clear();
    if (capturing_) {
        LogVerbose("Video dumping cleanup");
        frameBuffer_ = {};
        aviWriter_.close();
        LogLine("Finished AVI writing");
    }
    music_.reset();
    // Frames drawn since the music started, over the wall-clock time since then.
    const uint64_t elapsedMs = platform::milliseconds_since_boot() - startMs_;
    // startMs_ is still 0 when start() never finished, and then there is no average to give.
    // Otherwise 1800 frames in 30000 ms are logged as 60.0.
    if (startMs_ != 0 && elapsedMs > 0) {
        LogVerbose("Average fps was: {:.1f}", frameCount_ * 1000.0 / static_cast<double>(elapsedMs));
    }
}

void Scenes::setUpCapture() {
    const SystemConfig& config = *getSystemGlobals().config;
    platform::set_cursor_visible(true);
    const std::string fileName = fmt::format("{}.avi", config.title);
    // Set before the writer is created, which takes the rate. The same number later sets the
    // music's step per frame and the length of each audio slice.
    captureFps_ = 30;
    if (!aviWriter_.create(fileName, static_cast<float>(captureFps_))) {
        ExitMsg(__FILE__, __LINE__, "Failed to open video file {}", fileName);
    }
    captureWidth_ = config.width;
    captureHeight_ = config.height;
    aviWriter_.set_size(captureWidth_, captureHeight_);
    // Room for the rows as the writer stores them, padded to 4 bytes each.
    frameBuffer_.assign(AVIWriter::frame_bytes(captureWidth_, captureHeight_), 0);
    aviWriter_.set_audio_format(music_->format);
    logCaptureFile();
}

void Scenes::logCaptureFile() {
    // The writer starts the next numbered file by itself once a file is full.
    if (aviWriter_.file_index() != captureFileLogged_) {
        captureFileLogged_ = aviWriter_.file_index();
        LogLine("Dumping to video file {}", aviWriter_.file_name());
    }
}

// Called after composing and before the buffers are swapped, because a swap leaves the back
// buffer's contents undefined. frameCount_ still holds this frame's number, so picture and sound
// match.
void Scenes::captureFrame() {
    // Packed rows (alignment 1) so that no width makes GL write past the buffer; the rows are then
    // spread to the padded rows the writer stores.
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    if (!frameBuffer_.empty()) {
        glReadPixels(0, 0, captureWidth_, captureHeight_, GL_BGR, GL_UNSIGNED_BYTE, frameBuffer_.data());
    }
    // Puts back the alignment read above, so that later pixel reads elsewhere see the setting they
    // had.
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    // The padding works within frameBuffer_ itself, which was allocated at the padded size. For a
    // width of 1366 a row grows from 4098 to 4100 bytes. If padding fails, the write is not
    // attempted.
    if (!pad_rows_for_avi(frameBuffer_, captureWidth_, captureHeight_) || !aviWriter_.write_frame(frameBuffer_)) {
        failCapture(__LINE__, "Failed to write avi frame");
    }
    logCaptureFile();

    const AudioSlice slice = captureAudioSlice(frameCount_);
    if (slice.count == 0) {
        // No decoded 16-bit music, or a frame after the music's end.
        LogLine("Dumped frame {}, no audio", frameCount_);
        return;
    }
    // A view into the decoded music, not a copy. Start and count are in single 16-bit values with
    // the channels interleaved.
    const std::span<const int16_t> values(music_->samples_pcm16.data() + slice.start, slice.count);
    // The writer wants the length per channel: 2940 values in stereo are 1470 samples.
    if (!aviWriter_.write_audio(values, static_cast<int32_t>(slice.count / music_->format.channels))) {
        failCapture(__LINE__, "Failed to write avi audio frame");
    }
    LogLine("Dumped frame {} and wrote {} samples of audio (audio sum: {})", frameCount_, slice.count,
            audio_sum16(values));
}

void Scenes::failCapture(int32_t line, std::string_view message) {
    // A full disk or a file size limit must not cost what was captured before it.
    const std::string lastFile = aviWriter_.file_name();
    aviWriter_.close();
    LogLine("Finished AVI writing");
    const int64_t kept = aviWriter_.frames_kept();
    ExitMsg(__FILE__, line, "{}\nThe capture kept {} frames ({:.1f} s of video), in the files up to {}.", message, kept,
            static_cast<double>(kept) / captureFps_, lastFile);
}

AudioSlice Scenes::captureAudioSlice(int32_t frame) const {
    const std::vector<int16_t>& music = music_->samples_pcm16;
    if (music.empty()) {
        return {};
    }
    // The smaller of the announced count and the stored one, so that a slice is never cut from
    // beyond the end of the vector.
    const auto total = static_cast<uint32_t>(std::min<size_t>(music_->sample_count, music.size()));
    return capture_audio_slice(frame, music_->format.channels, music_->format.samplesPerSecond,
                               static_cast<uint32_t>(captureFps_), total);
}

// Runs after frameCount_ was raised, so it places the music at the time of the next frame: after
// frame 0 the counter is 1 and the position 1/30 s. The raw positions around the move let the end
// check see whether the music really advanced.
void Scenes::advanceCapture() {
    const int32_t before = music_->raw_position();
    music_->set_position(capture_position_seconds(frameCount_, captureFps_));
    const int32_t after = music_->raw_position();
    // A frame whose time is the music's very end would have no sound: the capture stops before it.
    const bool samplesLeft = music_->samples_pcm16.empty() || captureAudioSlice(frameCount_).count != 0;
    if (capture_reached_end(!music_->dummy, samplesLeft, before, after)) {
        platform::post_quit_message();
        quitPosted_ = true;
        LogLine("  Finished dumping, quit event posted");
    }
}

void Scenes::openCommonTracks() {
    // Opened in list order, before any scene can open a track of the same name with another
    // default.
    for (const CommonTrack& track : common_tracks()) {
        music_->open_track(track.name, track.defaultValue, true);
    }
}

void Scenes::openPostProcTracks() {
    for (const std::unique_ptr<Effects::PostProc>& effect : effects_) {
        for (const Effects::PostProcTrack& track : Effects::postproc_tracks(*effect)) {
            music_->open_track(track.name, track.defaultValue, true);
        }
    }
}

// Needs the music with its common tracks open, the common buffer and a current view size. An empty
// class list means that the configured set is unknown, and loading stops with an exception.
void Scenes::loadProduction() {
    const SystemConfig& config = *getSystemGlobals().config;
    const std::vector<std::string>& classNames = production_scene_classes(config.sceneSet);
    if (classNames.empty()) {
        throw std::runtime_error("Unrecognized production " + config.title);
    }
    // A class the engine does not know stops the start with an error naming it.
    const SceneMaker make = [](const std::string& className) { return make_scene(className); };
    const SceneServices services{&keyboard,   &mouse, music_.get(), commonFbo_.get(), &modelCache_,
                                 aspect_,     viewWidth_, viewHeight_};
    // One step of the loading screen per scene, whatever the scene read.
    build_scenes(classNames, make, services, trackedWorldSwitches(music_.get()), scenes_,
                 [] { update_loading_screen(1.0f, true); });
    // One counter per scene, made once the list is complete, since drawFrame() and
    // logFrameTiming() index it by scene number.
    sceneAllocations_.assign(scenes_.size(), kNotDrawn);
}

void Scenes::start() {
    const SystemConfig& config = *getSystemGlobals().config;
    // Seeded from the clock, so random sequences differ from run to run.
    platform::srand(static_cast<uint32_t>(platform::milliseconds_since_boot()));

    const uint64_t holdStart = platform::milliseconds_since_boot();
    const uint64_t holdEnd = holdStart + config.loadingHoldMs;
    uint64_t now = 0;
    // The body runs at least once, even with a hold of 0. The bar counts down: 500 ms into a hold
    // of 2000 ms it stands at 0.75.
    do {
        now = platform::milliseconds_since_boot();
        // A hold of 0 is handled apart to avoid dividing by it. On the last turn now may lie past
        // holdEnd; the unsigned difference then wraps, the signed cast turns it into a small
        // negative number, and the max below makes that 0.
        const double remaining = config.loadingHoldMs == 0
                                     ? 0.0
                                     : static_cast<double>(static_cast<int64_t>(holdEnd - now)) / config.loadingHoldMs;
        update_loading_screen(static_cast<float>(std::max(remaining, 0.0)), true);
        platform::sleep_milliseconds(5);
    } while (now < holdEnd);
    update_loading_screen(0.0f, true);
    DataFile::init_finished();

    music_->set_volume(config.musicVolume);
    music_->start();

    // The dummy clock only moves in Music::update, so the wait updates the music itself and gives
    // up after a few seconds rather than hang before the first frame.
    const uint64_t waitEnd = platform::milliseconds_since_boot() + 5000;
    // Beats are negative until the music reaches beat 0, so the first frame is not drawn during
    // the lead-in.
    while (music_->get_beats() < 0.0 && platform::milliseconds_since_boot() < waitEnd) {
        platform::sleep_milliseconds(10);
        music_->update();
    }
    if (capturing_) {
        // Capture moves the music itself, frame by frame.
        music_->set_position(0.0);
        music_->toggle_pause();
        // The frame report names the scenes that its timing lines number.
        const std::vector<std::string>& classNames = production_scene_classes(config.sceneSet);
        for (size_t index = 0; index < classNames.size(); ++index) {
            LogLine("Frame timing scene {}: {}", index, classNames[index]);
        }
    }    startMs_ = platform::milliseconds_since_boot();
}

void Scenes::resize(int width, int height) {
    windowWidth_ = width;
    // A minimized window can report a height of 0; 1 keeps the proportions computable.
    windowHeight_ = height == 0 ? 1 : height;
    // Buffers take the size of the fitted view, while the text takes that of the whole window.
    // drawFrame() works out the bars from the difference between the two.
    const Letterbox view = fit_letterbox(windowWidth_, windowHeight_, aspect_);
    viewWidth_ = view.width;
    viewHeight_ = view.height;
    commonFbo_->resize(viewWidth_, viewHeight_);
    for (const std::shared_ptr<FBO>& buffer : compositionFbos_) {
        buffer->resize(viewWidth_, viewHeight_);
    }
    if (windowWidth_ >= 2 && windowHeight_ >= 2) {
        infoText_->Reshape(windowWidth_, windowHeight_);
    }
}

void Scenes::logFrameTiming(int64_t firstScene, double cpuMs, double glMs) const {
    // Each scene drawn, with its own allocations: "scenes 0:12 3:0". On the stack, so that the
    // line allocates nothing.
    std::array<char, 512> drawn{};
    std::size_t length = 0;
    uint64_t total = 0;
    for (size_t scene = 0; scene < sceneAllocations_.size(); ++scene) {
        const uint64_t count = sceneAllocations_[scene];
        // Skips scenes that did not draw; one that drew without allocating still appears, with a
        // count of 0.
        if (count == kNotDrawn) continue;
        total += count;
        const auto written = fmt::format_to_n(drawn.data() + length, drawn.size() - length, " {}:{}", scene, count);
        // format_to_n reports the full length the text would have had, even when it was cut, so
        // the sum is held to the buffer's size. At 508 characters, adding 8 gives 516 and is held
        // at 512; later entries then have no room, but the total still includes them.
        length = std::min(drawn.size(), length + written.size);
    }
    LogLine("Frame {} timing: scene {} cpu {:.3f} ms gl {:.3f} ms allocations {} scenes{}", frameCount_, firstScene,
            cpuMs, glMs, total, std::string_view(drawn.data(), length));
}

// The music is updated before the tracks and beats are read, so that the whole frame is composed
// for one moment. Returning early on quit skips the drawing, the swap and the frame count.
void Scenes::drawFrame() {
    const auto frameStart = std::chrono::steady_clock::now();
    const SystemConfig& config = *getSystemGlobals().config;
    // -1 means that no scene is drawing; the callback below sets the real index for the length of
    // a scene's draw.
    set_drawing_scene(frameCount_, -1);
    update_frame_time();
    music_->update();
    mouse.update(frameCount_);

    // With syncClient set, stopped music does not end the program. quitPosted_ keeps the message
    // from being posted again if frames are still requested before the main loop handles it.
    if (config.syncClient == 0 && !music_->is_playing()) {
        if (quitPosted_) {
            return;
        }
        platform::post_quit_message();
        quitPosted_ = true;
        LogVerbose("  Music stopped, quit event posted");
    }
    if (quitPosted_) {
        return;
    }

    std::array<int32_t, 4> trackValues{};
    for (size_t index = 0; index < trackValues.size(); ++index) {
        trackValues[index] = music_->get_int(kActiveSceneTracks[index]);
    }
    select_scenes(trackValues, scenes_.size(), selectedScenes_);
    FrameRequest request;
    request.scenes = selectedScenes_;
    // The fourth slot is marked as the overlay in addition to its place in the scene list: a value
    // of 4 with 5 scenes appears in both.
    if (selects_scene(trackValues[3], scenes_.size())) {
        request.overlay = static_cast<size_t>(trackValues[3]);
    }
    // Heap allocations of the scenes' own work, charged to the scene that makes them in whichever
    // slot it draws, for the capture build's frame report; the GL driver's own are left out.
    std::fill(sceneAllocations_.begin(), sceneAllocations_.end(), kNotDrawn);
    // The composer decides when a scene draws and at what size, so the scene is resized just
    // before each draw.
    request.drawScene = [this](size_t scene, int32_t width, int32_t height) {
        set_drawing_scene(frameCount_, static_cast<int32_t>(scene));
        const uint64_t before = g_heapAllocations.load(std::memory_order_relaxed);
        // Switched on just around the scene's own resize and draw, so that allocations outside
        // them are counted as usual.
        g_heapCountLeavesOutGlDriver = countLeavesOutDriver_;
        scenes_[scene]->resize(width, height);
        scenes_[scene]->draw();
        g_heapCountLeavesOutGlDriver = false;
        const uint64_t made = g_heapAllocations.load(std::memory_order_relaxed) - before;
        uint64_t& charged = sceneAllocations_[scene];
        // The first draw replaces the marker, as adding to its huge value would overflow; further
        // draws in the same frame add up: 12 and then 5 give 17.
        charged = charged == kNotDrawn ? made : charged + made;
        set_drawing_scene(frameCount_, -1);
    };
    request.track = [this](const std::string& name) { return music_->get_value(name); };
    request.beats = [this] { return music_->get_beats(); };
    // Centres the view: 1080 rows in a window of 1200 start at 60, leaving equal bars above and
    // below.
    const Letterbox view{(windowWidth_ - viewWidth_) / 2, (windowHeight_ - viewHeight_) / 2, viewWidth_, viewHeight_};
    composer_.compose({compositionFbos_, effects_, windowWidth_, windowHeight_, view}, request);

    if (capturing_) {
        // The engine's time on the frame, then the time GL takes to finish what it was given.
        const auto composed = std::chrono::steady_clock::now();
        // Blocks until GL has completed all earlier commands, so the time after it measures the
        // remaining GL work and the read-back that follows doesn't hide it.
        glFinish();
        const auto finished = std::chrono::steady_clock::now();
        const auto milliseconds = [](auto duration) { return std::chrono::duration<double, std::milli>(duration).count(); };
        logFrameTiming(request.scenes.empty() ? -1 : static_cast<int64_t>(request.scenes.front()),
                       milliseconds(composed - frameStart), milliseconds(finished - composed));
        captureFrame();
    }
    platform::swap_buffers(config.hdc);
    // Raised before advanceCapture(), which relies on the counter naming the next frame.
    ++frameCount_;
    if (capturing_) {
        advanceCapture();
    }
}
