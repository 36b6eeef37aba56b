// The scene classes on a real context: each is built as the manager builds it (services, GL state
// reset, init, resize) with production 11's music, tracks and assets from data/, and drawn at chosen
// music times into a small buffer without GL errors.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "brumsystem.h"
#include "effects/scene_effects_gl_support.h"
#include "scenes.h"
#include "scenes/gl_state.h"
#include "scenes/input_state.h"
#include "scenes/model_cache.h"
#include "scenes/modulators/modulators.h"
#include "scenes/scene.h"
#include "scenes/scene_classes.h"
#include "util/music/music.h"

namespace {

constexpr int32_t kSize = 64;
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// Pixels whose red, green or blue is above a small threshold.
int litPixels(const Pixels& pixels, int32_t fromX = 0, int32_t toX = kSize) {
    int lit = 0;
    for (int32_t y = 0; y < pixels.height; ++y) {
        for (int32_t x = fromX; x < toX; ++x) {
            const uint8_t* p = pixels.at(x, y);
            lit += p[0] > 8 || p[1] > 8 || p[2] > 8 ? 1 : 0;
        }
    }
    return lit;
}

class SceneClassesGlTest : public SceneEffectGlTest {
protected:
    void SetUp() override {
        SceneEffectGlTest::SetUp();
        getSystemGlobals().config->musicFile = "data/scenes/quorl2025/music/holmgard-forever.xml";
        music = std::make_unique<Music>();
        for (const CommonTrack& track : common_tracks()) {
            music->open_track(track.name, track.defaultValue);
        }
        target = makeCompositionBuffer(kSize, kSize);
        commonFbo = makeCompositionBuffer(kSize, kSize);
    }

    void TearDown() override {
        scene.reset();
        modelCache.reset();
        music.reset();
        SceneEffectGlTest::TearDown();
    }

    void build(const std::string& className) {
        scene = make_scene(className);
        ASSERT_NE(scene, nullptr) << className;
        scene->keyboard = &keyboard;
        scene->mouse = &mouse;
        scene->music = music.get();
        scene->commonFbo = commonFbo.get();
        scene->modelCache = modelCache.get();
        resetGLState();
        scene->init();
        scene->resize(kSize, kSize);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The scene drawn over black at a music time, as the manager draws it.
    Pixels drawAt(double seconds) {
        music->set_seconds(seconds);
        music->update();
        return drawInto(*target, kBlack, [&] {
            scene->resize(kSize, kSize);
            scene->draw();
        });
    }

    KeyboardState keyboard{};
    MouseState mouse{};
    std::unique_ptr<Music> music;
    std::unique_ptr<ModelCache> modelCache = std::make_unique<ModelCache>();
    std::shared_ptr<FBO> target;
    std::shared_ptr<FBO> commonFbo;
    std::unique_ptr<Scene> scene;
};

TEST_F(SceneClassesGlTest, PropsSceneDrawsThePressInItsBox) {
    build("QUORL2025");
    // The world's first frame comes out black (the renderer's), so it is not looked at.
    drawAt(0.0);
    // Closed lid, then open with the duck above the press, then the props in place.
    for (const double seconds : {0.5, 5.0, 10.0}) {
        const Pixels pixels = drawAt(seconds);
        EXPECT_GT(litPixels(pixels), kSize * kSize / 2) << seconds;
    }
}

TEST_F(SceneClassesGlTest, ImageDisplayShowsTheTrackChosenImageFitted) {
    build("ImageDisplay");
    // The greetings (16:9) fill the 16:9 view; the square credits are pillarboxed.
    const Pixels greetings = drawAt(15.0);
    const Pixels credits = drawAt(20.0);
    EXPECT_EQ(litPixels(greetings, 0, 4), 4 * kSize);
    EXPECT_EQ(litPixels(credits, 0, 4), 0);
    EXPECT_EQ(litPixels(credits, kSize - 4, kSize), 0);
    EXPECT_GT(litPixels(credits, kSize / 2 - 4, kSize / 2 + 4), 0);
    EXPECT_GT(maxDifference(greetings, credits), 64);
}

TEST_F(SceneClassesGlTest, ModulatorPlotDrawsEveryTrackAndFollowsTheBeat) {
    build("Modulators");
    const Pixels first = drawAt(24.0);
    EXPECT_GT(litPixels(first), kSize * 4);
    const auto& history = static_cast<const Modulators&>(*scene).history();
    EXPECT_EQ(history.trackCount(), static_cast<size_t>(music->track_count()));
    EXPECT_NEAR(history.newestTime(), music->get_beats() + 5.1, 0.05);
    const Pixels later = drawAt(24.5);
    EXPECT_NEAR(history.newestTime(), music->get_beats() + 5.1, 0.05);
    EXPECT_GT(maxDifference(first, later), 0);
}

TEST_F(SceneClassesGlTest, OscilloscopeAddsTheWaveformOverTheView) {
    build("Oscilloscope");
    const Pixels pixels = drawAt(3.0);
    EXPECT_GT(litPixels(pixels), kSize / 2);
    EXPECT_LT(litPixels(pixels), kSize * kSize / 2);
}

}  // namespace
