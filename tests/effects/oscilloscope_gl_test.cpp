// The oscilloscope on a real context with the music on its dummy clock: the default trace, the
// cleared target and flat lines at each trace's offset.
#include <memory>

#include <gtest/gtest.h>

#include "effects/oscilloscope.h"
#include "scene_effects_gl_support.h"
#include "util/music/music.h"

namespace {

class OscilloscopeTest : public SceneEffectGlTest {
protected:
    // Over a red target, which the scope clears.
    Pixels render(Effects::Oscilloscope& scope) {
        return drawInto(*target, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), [&] { scope.render(0.0); });
    }

    std::shared_ptr<FBO> target = makeCompositionBuffer(kTargetSize, kTargetSize);
};

// The rows a horizontal line at y (-1 bottom, 1 top) lights.
int rowOf(float y) { return static_cast<int>((y + 1.0f) * 0.5f * kTargetSize); }

TEST_F(OscilloscopeTest, FirstRenderAddsOneYellowTraceAndClearsTheTarget) {
    Music music;
    Effects::Oscilloscope scope(music);
    const Pixels pixels = render(scope);
    ASSERT_EQ(scope.traces().size(), 1u);
    EXPECT_EQ(scope.traces()[0].sampleCount, 1024);
    EXPECT_EQ(scope.traces()[0].buffer.size(), 4096u);
    EXPECT_EQ(scope.traces()[0].colour, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
    render(scope);
    EXPECT_EQ(scope.traces().size(), 1u);

    // Dummy clock: a flat yellow line across the middle, transparent black elsewhere.
    int lit = 0;
    for (int32_t x = 0; x < kTargetSize; ++x) {
        const uint8_t* line = pixels.at(x, rowOf(0.0f));
        const uint8_t* below = pixels.at(x, rowOf(0.0f) - 2);
        lit += line[0] > 200 && line[1] > 200 && line[2] == 0 ? 1 : 0;
        EXPECT_EQ(below[0] | below[1] | below[2] | below[3], 0) << x;
    }
    EXPECT_GE(lit, kTargetSize - 2);
}

TEST_F(OscilloscopeTest, EachTraceLiesAtItsOffsetInItsColour) {
    Music music;
    Effects::Oscilloscope scope(music);
    scope.addTrace(256, 256, glm::vec4(0.0f, 1.0f, 1.0f, 1.0f), 0.5f);
    scope.addTrace(256, 255, glm::vec4(1.0f, 0.0f, 1.0f, 1.0f), -0.5f);  // an odd count draws too
    const Pixels pixels = render(scope);
    EXPECT_EQ(scope.traces().size(), 2u);
    const uint8_t* cyan = pixels.at(kTargetSize / 2, rowOf(0.5f));
    const uint8_t* magenta = pixels.at(kTargetSize / 2, rowOf(-0.5f));
    const uint8_t* middle = pixels.at(kTargetSize / 2, rowOf(0.0f));
    EXPECT_TRUE(cyan[0] == 0 && cyan[1] > 200 && cyan[2] > 200);
    EXPECT_TRUE(magenta[0] > 200 && magenta[1] == 0 && magenta[2] > 200);
    EXPECT_EQ(middle[0] | middle[1] | middle[2], 0);
}

}  // namespace
