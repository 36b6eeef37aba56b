// The scene-owned radial blur on a real context with the engine's shader files: its two programs,
// the parameters it sends, and streaks that run outwards from the centre and add to the target.
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "effects/radialblur.h"
#include "scene_effects_gl_support.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

// A white square up and to the right of the centre, black elsewhere.
glm::vec4 squareUpRight(int32_t x, int32_t y) {
    const bool inside = x >= 44 && x < 52 && y >= 44 && y < 52;
    return inside ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
}

constexpr glm::vec4 kDarkBlue(0.0f, 0.0f, 0.25f, 1.0f);

class RadialBlurTest : public SceneEffectGlTest {
protected:
    void SetUp() override {
        SceneEffectGlTest::SetUp();
        source = makeCompositionBuffer(kTargetSize, kTargetSize);
        target = makeCompositionBuffer(kTargetSize, kTargetSize);
        fillBuffer(*source, squareUpRight);
    }

    Pixels render(Effects::RadialBlur& blur) { return drawInto(*target, kDarkBlue, [&] { blur.render(0.0); }); }

    static std::array<float, 4> sentParams(const Effects::RadialBlur& blur) {
        const ShaderProgram& program = blur.activeProgram();
        std::array<float, 4> values{};
        glGetUniformfv(program.program_id(), program.GetUniformLocation("RadialBlurParams"), values.data());
        return values;
    }

    std::shared_ptr<FBO> source;
    std::shared_ptr<FBO> target;
};

TEST_F(RadialBlurTest, FreshEffectDrawsWithTheOriginProgramAndItsDefaults) {
    Effects::RadialBlur blur;
    blur.texture = source->_textures.at(0);
    render(blur);
    EXPECT_EQ(blur.activeProgram().fragment_file(), Effects::RadialBlur::kOriginFragmentFile);
    EXPECT_EQ(sentParams(blur), (std::array<float, 4>{0.5f, 0.5f, 0.9f, 100.0f}));
}

TEST_F(RadialBlurTest, SetIterationsSwitchesProgramAndSendsTheCount) {
    Effects::RadialBlur blur;
    blur.texture = source->_textures.at(0);
    blur.params.z = 0.7f;
    blur.setIterations(40);
    const Pixels pixels = render(blur);
    EXPECT_EQ(blur.activeProgram().fragment_file(), Effects::RadialBlur::kIterationsFragmentFile);
    EXPECT_EQ(sentParams(blur), (std::array<float, 4>{0.5f, 0.5f, 0.7f, 40.0f}));
    EXPECT_GT(pixels.at(58, 58)[0], 20);
}

// Both programs streak the square outwards (away from the centre) and leave the other side and
// the stretch between the square and the centre as they were; the target's blue stays underneath.
TEST_F(RadialBlurTest, StreaksRunOutwardsAndAddToTheTarget) {
    for (const bool iterations : {false, true}) {
        Effects::RadialBlur blur;
        blur.texture = source->_textures.at(0);
        blur.params.z = 0.5f;
        if (iterations) {
            blur.setIterations(64);
        }
        const Pixels pixels = render(blur);
        SCOPED_TRACE(iterations ? "iterations" : "origin");
        EXPECT_GT(pixels.at(60, 60)[0], 20);          // outside the square, further from the centre
        EXPECT_GE(pixels.at(60, 60)[2], 63);          // added to the blue
        EXPECT_EQ(pixels.at(20, 20)[0], 0);           // the other side of the centre
        EXPECT_EQ(pixels.at(38, 38)[0], 0);           // between the centre and the square
        EXPECT_NEAR(pixels.at(20, 20)[2], 64, 1);     // untouched
    }
}

TEST_F(RadialBlurTest, ColourAlphaScalesWhatIsAdded) {
    Effects::RadialBlur blur;
    blur.texture = source->_textures.at(0);
    blur.params.z = 0.5f;
    const int full = render(blur).at(60, 60)[0];
    blur.colour = glm::vec4(1.0f, 1.0f, 1.0f, 0.5f);
    const int half = render(blur).at(60, 60)[0];
    blur.colour = glm::vec4(1.0f, 1.0f, 1.0f, 0.0f);
    const Pixels none = render(blur);
    EXPECT_NEAR(half * 2, full, 3);
    EXPECT_EQ(none.at(60, 60)[0], 0);
}

TEST_F(RadialBlurTest, LeavesAdditiveBlendingOnAndDepthTestingOff) {
    Effects::RadialBlur blur;
    blur.texture = source->_textures.at(0);
    glEnable(GL_DEPTH_TEST);
    render(blur);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(blendFactors(), std::make_pair(GL_ONE, GL_ONE));
}

TEST_F(RadialBlurTest, RenderWithoutTextureThrows) {
    Effects::RadialBlur blur;
    try {
        blur.render(0.0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Trying to radialblur without setting texture");
    }
}

}  // namespace
