// The fire on a real context with the engine's shader and spark image: the buffers' ping-pong,
// what each mode sends, flames that grow from the bottom or from the owner's image, and the state
// a pass leaves.
#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "effects/fire.h"
#include "scene_effects_gl_support.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

class FireTest : public SceneEffectGlTest {
protected:
    static float uniform(const Effects::Fire& fire, const char* name, int index = 0) {
        std::array<float, 4> values{};
        glGetUniformfv(fire.program().program_id(), fire.program().GetUniformLocation(name), values.data());
        return values[static_cast<size_t>(index)];
    }

    static int uniformInt(const Effects::Fire& fire, const char* name) {
        GLint value = 0;
        glGetUniformiv(fire.program().program_id(), fire.program().GetUniformLocation(name), &value);
        return value;
    }

    // The largest red value in the rows [first, last) of the image.
    static int brightestRed(const Pixels& pixels, int32_t first, int32_t last) {
        int brightest = 0;
        for (int32_t y = first; y < last; ++y) {
            for (int32_t x = 0; x < pixels.width; ++x) {
                brightest = std::max(brightest, static_cast<int>(pixels.at(x, y)[0]));
            }
        }
        return brightest;
    }
};

TEST_F(FireTest, PassesAlternateBetweenTheTwoBuffers) {
    Effects::Fire fire(0);
    EXPECT_EQ(fire.currentBuffer(), 0);
    EXPECT_EQ(fire.currentFlameBuffer()._width, Effects::Fire::kBufferSize);
    fire.renderFlames(0.0);
    EXPECT_EQ(fire.currentBuffer(), 1);
    const GLuint first = fire.flameImage()->_texture_id;
    fire.renderFlames(0.1);
    EXPECT_EQ(fire.currentBuffer(), 0);
    EXPECT_NE(fire.flameImage()->_texture_id, first);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The sparks light the bottom four texels of the buffer, whatever its side.
TEST_F(FireTest, SmallerBuffersKeepTheirFourRowsOfSparks) {
    constexpr int32_t kSide = 64;
    Effects::Fire fire(0, kSide);
    fire.renderFlames(0.0);
    const Pixels flames = readBuffer(fire.currentFlameBuffer());
    ASSERT_EQ(flames.width, kSide);
    EXPECT_GT(brightestRed(flames, 3, 4), 100);
    EXPECT_EQ(brightestRed(flames, 8, kSide), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FireTest, ModesZeroAndFourSendOnePresetAndTheirOwnMode) {
    Effects::Fire zero(0);
    Effects::Fire four(4);
    zero.renderFlames(1.0);
    four.renderFlames(1.0);
    for (const char* name : {"offset", "flicker"}) {
        for (int index = 0; index < 2; ++index) {
            EXPECT_FLOAT_EQ(uniform(zero, name, index), uniform(four, name, index)) << name;
        }
    }
    EXPECT_FLOAT_EQ(uniform(zero, "size"), 3.0f);
    EXPECT_FLOAT_EQ(uniform(four, "samples_multiplier"), 1.05f);
    EXPECT_EQ(uniformInt(zero, "mode"), 0);
    EXPECT_EQ(uniformInt(four, "mode"), 4);
    EXPECT_FLOAT_EQ(uniform(zero, "time"), 1.0f);
    EXPECT_FLOAT_EQ(uniform(zero, "image_factor"), 0.0f);
}

TEST_F(FireTest, UnknownModeSendsTheModeAndNoPreset) {
    Effects::Fire fire(7);
    fire.renderFlames(0.0);
    EXPECT_EQ(uniformInt(fire, "mode"), 7);
    EXPECT_FLOAT_EQ(uniform(fire, "size"), 0.0f);
    EXPECT_FLOAT_EQ(uniform(fire, "samples_multiplier"), 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Mode 0 lights sparks along the bottom and carries them upwards pass by pass; `render` shows the
// newest image over the target, times the colour.
TEST_F(FireTest, FlamesRiseFromTheBottomAndRenderShowsThem) {
    Effects::Fire fire(0);
    auto target = makeCompositionBuffer(kTargetSize, kTargetSize);
    for (int pass = 0; pass < 8; ++pass) {
        fire.renderFlames(pass * 0.05);
    }
    fire.colour = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    const Pixels pixels = drawInto(*target, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), [&] { fire.render(0.4); });
    EXPECT_GT(brightestRed(pixels, 0, 2), 100);           // the flames' foot
    EXPECT_EQ(brightestRed(pixels, kTargetSize / 2, kTargetSize), 0);  // nothing has risen that far yet
    EXPECT_EQ(pixels.at(kTargetSize / 2, 0)[1], 0);              // green taken out by the colour

    const Pixels flames = readBuffer(fire.currentFlameBuffer());
    EXPECT_GT(brightestRed(flames, 0, 4), 100);
}

// Mode 2 lights nothing at the bottom: its flames come only from the owner's image.
TEST_F(FireTest, ImageFeedsTheFlamesByItsFactor) {
    auto image = makeCompositionBuffer(kTargetSize, kTargetSize);
    fillBuffer(*image, [](int32_t x, int32_t y) {
        return x >= 24 && x < 40 && y >= 24 && y < 40 ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    });
    for (const float factor : {0.0f, 1.0f}) {
        Effects::Fire fire(2);
        fire.imageTexture = image->_textures.at(0);
        fire.imageFactor = factor;
        fire.renderFlames(0.0);
        const Pixels flames = readBuffer(fire.currentFlameBuffer());
        const int middle = flames.at(Effects::Fire::kBufferSize / 2, Effects::Fire::kBufferSize / 2)[0];
        EXPECT_EQ(brightestRed(flames, 0, 8), 0) << factor;
        if (factor > 0.0f) {
            EXPECT_GT(middle, 200);
        } else {
            EXPECT_EQ(middle, 0);
        }
    }
}

TEST_F(FireTest, PassLeavesBlendingOffDepthOnAndUnitOneAlone) {
    Effects::Fire fire(1);
    Texture marker("marker", std::vector<uint8_t>(4 * 4, 255), 4, 2, 2, false, false, GL_NEAREST, GL_NEAREST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, marker._texture_id);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    fire.renderFlames(0.0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), marker._texture_id);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace
