// The frame on a real context: scenes that paint known halves of the scene buffer, the engine's own
// effects, and a window whose view leaves bars. What each pass leaves behind shows in the window.
#include "frame_composer.h"

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>

#include "../effects/postproc_gl_support.h"
#include "effects/fade.h"
#include "effects/film.h"
#include "effects/kaleidoscope.h"
#include "effects/postproc.h"
#include "effects/postproc_set.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"

namespace {

// The scene lists of the requests.
constexpr size_t kFirstScene[] = {0};
constexpr size_t kBothScenes[] = {0, 1};

// A 16:9 view in the square test window: bars of 14 rows below and above.
constexpr Letterbox kView{0, 14, kGlTestWidth, 36};

// Scene 0 paints the left half green, scene 1 the right half blue; the rest stays as cleared.
void paintHalf(size_t scene, int32_t width, int32_t height) {
    glEnable(GL_SCISSOR_TEST);
    if (scene == 0) {
        glScissor(0, 0, width / 2, height);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    } else {
        glScissor(width / 2, 0, width - width / 2, height);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

glm::vec4 noise(int32_t x, int32_t y) {
    return {static_cast<float>((x * 7 + y * 13) % 17) / 16.0f, 0.7f, static_cast<float>(x % 3) / 2.0f, 0.6f};
}

// Three of the engine's effects in list order, built once (each compiles its program).
const std::vector<std::unique_ptr<Effects::PostProc>>& engineEffects() {
    static const std::vector<std::unique_ptr<Effects::PostProc>> effects = [] {
        std::vector<std::unique_ptr<Effects::PostProc>> list;
        list.push_back(std::make_unique<Effects::Fade>());
        list.push_back(std::make_unique<Effects::Film>());
        list.push_back(std::make_unique<Effects::Kaleidoscope>());
        return list;
    }();
    return effects;
}

class FrameComposerTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The engine's shader files, from the project root, as loose files.
        DataFile::reset();
        g_dataFileMode = 0;
        buffers.push_back(std::make_shared<FBO>(kView.width, kView.height, FBOTypeDepthBufferRGBA8NoMipmaps, 4));
        buffers.push_back(makeCompositionBuffer(kView.width, kView.height));
        buffers.push_back(makeCompositionBuffer(kView.width, kView.height));
        for (const std::unique_ptr<Effects::PostProc>& effect : engineEffects()) {
            for (const Effects::PostProcTrack& track : Effects::postproc_tracks(*effect)) {
                tracks[track.name] = track.defaultValue;
            }
        }
        request.drawScene = [this](size_t scene, int32_t width, int32_t height) {
            drawn.push_back(scene);
            EXPECT_EQ(width, kView.width);
            EXPECT_EQ(height, kView.height);
            paintHalf(scene, width, height);
        };
        request.track = [this](const std::string& name) { return tracks.at(name); };
        request.beats = [] { return 2.0; };
        // Whatever the window showed before.
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    Pixels compose() {
        composer.compose({buffers, engineEffects(), kGlTestWidth, kGlTestHeight, kView}, request);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return readWindow();
    }

    static glm::ivec3 rgb(const Pixels& pixels, int32_t x, int32_t y) {
        const uint8_t* pixel = pixels.at(x, y);
        return {pixel[0], pixel[1], pixel[2]};
    }

    std::vector<std::shared_ptr<FBO>> buffers;
    std::map<std::string, float> tracks;
    std::vector<size_t> drawn;
    FrameRequest request;
    FrameComposer composer;
};

TEST_F(FrameComposerTest, BarsAreBlackAndTheViewShowsTheScenes) {
    request.scenes = kFirstScene;
    const Pixels window = compose();
    for (const int32_t y : {0, 13, 50, 63}) {
        EXPECT_EQ(rgb(window, 5, y), glm::ivec3(0, 0, 0)) << "bar row " << y;
    }
    EXPECT_EQ(rgb(window, 5, 14), glm::ivec3(0, 255, 0));
    EXPECT_EQ(rgb(window, 5, 49), glm::ivec3(0, 255, 0));
    EXPECT_EQ(rgb(window, 60, 30), glm::ivec3(0, 0, 0));
    EXPECT_EQ(drawn, std::vector<size_t>{0});
}

TEST_F(FrameComposerTest, WithoutScenesTheViewIsBlackWhateverTheBuffersHeld) {
    for (const std::shared_ptr<FBO>& buffer : buffers) {
        if (buffer->_samples < 2) {
            fillBuffer(*buffer, noise);
        }
    }
    const Pixels plain = compose();
    EXPECT_EQ(rgb(plain, 10, 20), glm::ivec3(0, 0, 0));
    EXPECT_EQ(rgb(plain, 50, 40), glm::ivec3(0, 0, 0));

    // Half way to white through the chain.
    tracks["ppFade"] = 0.0f;
    tracks["ppFadeValue"] = 0.5f;
    const Pixels faded = compose();
    const glm::ivec3 grey = rgb(faded, 30, 30);
    EXPECT_NEAR(grey.r, 128, 1);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.r, grey.b);
    EXPECT_TRUE(drawn.empty());
}

// With nothing to draw and nothing to post-process the window is only cleared; it must show what the
// long way gives: buffer 1 cleared and passed through an effect that changes no pixel (a fade by 0).
TEST_F(FrameComposerTest, AFrameWithNothingToDrawShowsWhatTheLongWayGives) {
    const auto composeFrom = [this](float fadePlace) {
        for (const std::shared_ptr<FBO>& buffer : buffers) {
            if (buffer->_samples < 2) {
                fillBuffer(*buffer, noise);
            }
        }
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // A scissor box the last frame left behind.
        glEnable(GL_SCISSOR_TEST);
        glScissor(2, 2, 8, 8);
        tracks["ppFade"] = fadePlace;
        tracks["ppFadeValue"] = 0.0f;
        return compose();
    };
    for (const std::optional<size_t> overlay : {std::optional<size_t>{}, std::optional<size_t>{1}}) {
        SCOPED_TRACE(overlay ? "with the overlay" : "without an overlay");
        request.overlay = overlay;
        const Pixels longWay = composeFrom(0.0f);
        const Pixels cleared = composeFrom(-1.0f);
        EXPECT_EQ(maxDifference(longWay, cleared), 0);
        EXPECT_EQ(rgb(cleared, 5, 5), glm::ivec3(0, 0, 0)) << "bar";
        EXPECT_EQ(rgb(cleared, 5, 60), glm::ivec3(0, 0, 0)) << "bar";
        EXPECT_EQ(rgb(cleared, 10, 30), glm::ivec3(0, 0, 0));
        EXPECT_EQ(rgb(cleared, 50, 30), overlay ? glm::ivec3(0, 0, 255) : glm::ivec3(0, 0, 0));
    }
}

TEST_F(FrameComposerTest, TheOverlaySceneGoesOverThePostProcessedImage) {
    tracks["ppFade"] = 0.0f;
    tracks["ppFadeValue"] = 0.5f;
    request.scenes = kFirstScene;
    request.overlay = 1;
    const Pixels window = compose();
    const glm::ivec3 faded = rgb(window, 10, 30);
    EXPECT_NEAR(faded.r, 128, 1);
    EXPECT_EQ(faded.g, 255);
    EXPECT_NEAR(faded.b, 128, 1);
    EXPECT_EQ(rgb(window, 50, 30), glm::ivec3(0, 0, 255));
    EXPECT_EQ(rgb(window, 50, 5), glm::ivec3(0, 0, 0));
    EXPECT_EQ(drawn, (std::vector<size_t>{0, 1}));
}

TEST_F(FrameComposerTest, WhatTheBuffersHeldBeforeChangesNoPixel) {
    // Three passes: 1 -> 2, 2 -> 1, 1 -> window.
    tracks["ppFade"] = 0.0f;
    tracks["ppFadeValue"] = 0.3f;
    tracks["ppKaleidoscope"] = 1.0f;
    tracks["ppFilm"] = 2.0f;
    request.scenes = kBothScenes;
    request.overlay = 1;
    const auto fill = [this](const std::function<glm::vec4(int32_t, int32_t)>& image) {
        for (const std::shared_ptr<FBO>& buffer : buffers) {
            if (buffer->_samples < 2) {
                fillBuffer(*buffer, image);
            }
        }
    };
    fill([](int32_t, int32_t) { return glm::vec4(0.0f); });
    const Pixels fromCleared = compose();
    fill(noise);
    glClearColor(0.3f, 0.6f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Pixels fromStale = compose();
    EXPECT_EQ(maxDifference(fromCleared, fromStale), 0);
    EXPECT_NE(rgb(fromStale, 10, 30), glm::ivec3(0, 0, 0));
}

// Scenes that paint whole pixels look the same through a multisampled scene buffer and its resolve
// as through a single-sampled one read where it is: with the built-in copy, through the chain and
// under the overlay.
TEST_F(FrameComposerTest, ASingleSampledSceneBufferGivesWhatItsResolveGives) {
    struct Frame {
        const char* name;
        std::map<std::string, float> places;  // effect tracks; the rest stay off
        std::optional<size_t> overlay;
    };
    const Frame frames[] = {
        {"copy", {}, std::nullopt},
        {"one effect", {{"ppFilm", 0.0f}}, std::nullopt},
        {"three passes", {{"ppFade", 0.0f}, {"ppKaleidoscope", 1.0f}, {"ppFilm", 2.0f}}, std::nullopt},
        {"overlay", {}, 1},
        {"overlay over the chain", {{"ppFade", 0.0f}, {"ppFilm", 1.0f}}, 1},
    };
    tracks["ppFadeValue"] = 0.3f;
    request.scenes = kFirstScene;
    const std::shared_ptr<FBO> multisampled = buffers[0];
    const std::shared_ptr<FBO> singleSampled = makeCompositionBuffer(kView.width, kView.height);
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        for (const char* effect : {"ppFade", "ppKaleidoscope", "ppFilm"}) {
            tracks[effect] = frame.places.contains(effect) ? frame.places.at(effect) : -1.0f;
        }
        request.overlay = frame.overlay;
        buffers[0] = multisampled;
        const Pixels resolved = compose();
        // Buffers 1 and 2 still hold that frame's images; nothing may read them before it writes them.
        buffers[0] = singleSampled;
        fillBuffer(*buffers[1], noise);
        fillBuffer(*buffers[2], noise);
        const Pixels direct = compose();
        EXPECT_EQ(maxDifference(resolved, direct), 0);
        EXPECT_EQ(rgb(direct, 5, 5), glm::ivec3(0, 0, 0)) << "bar";
        EXPECT_NE(rgb(direct, 10, 30), glm::ivec3(0, 0, 0));
    }
    buffers[0] = multisampled;
}

}  // namespace
