// Billboard particles on a real context: the squares' size and place, the draw range, alphas that
// follow their particles, the fatal misuses and the state `render` leaves.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "effects/particles.h"
#include "scene_effects_gl_support.h"
#include "support/data_folder.h"

namespace {

// An opaque white 4 x 4 BMP (24-bit, rows padded to 4 bytes: 12 bytes already are).
std::vector<uint8_t> whiteBmp() {
    std::vector<uint8_t> bytes(54 + 4 * 4 * 3, 0xFF);
    const auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
    const auto put16 = [&](size_t at, uint16_t value) { std::memcpy(&bytes[at], &value, 2); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 4);
    put16(26, 1);
    put16(28, 24);
    put32(30, 0);
    put32(34, 4 * 4 * 3);
    put32(38, 2835);
    put32(42, 2835);
    put32(46, 0);
    put32(50, 0);
    return bytes;
}

class ParticlesTest : public SceneEffectGlTest {
protected:
    // Draws with identity projection and model-view: x and y from -1 to 1 across the buffer.
    Pixels render(Effects::Particles& particles) {
        return drawInto(*target, glm::vec4(0.0f, 0.0f, 0.25f, 1.0f), [&] {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            particles.render(0.0);
        });
    }

    std::unique_ptr<Effects::Particles> whiteParticles(const std::vector<glm::vec3>& positions) {
        TempDataFolder folder;
        folder.write("sprite.bmp", whiteBmp());
        return std::make_unique<Effects::Particles>(glm::vec3(1.0f, 0.5f, 0.0f), positions, "sprite.bmp");
    }

    std::shared_ptr<FBO> target = makeCompositionBuffer(kTargetSize, kTargetSize);
};

// Lit: red above the blue background (the particles' red is 1, added by alpha).
bool lit(const Pixels& pixels, int32_t x, int32_t y) { return pixels.at(x, y)[0] > 200; }

TEST_F(ParticlesTest, ParticleAtTheOriginCoversItsSquareAdditively) {
    auto particles = whiteParticles({glm::vec3(0.0f)});
    const Pixels pixels = render(*particles);
    // size 0.25 covers -0.125 .. 0.125: pixels 28 to 35 of 64.
    for (const int32_t at : {28, 31, 35}) {
        EXPECT_TRUE(lit(pixels, at, 32)) << at;
        EXPECT_TRUE(lit(pixels, 32, at)) << at;
    }
    for (const int32_t at : {26, 37}) {
        EXPECT_FALSE(lit(pixels, at, 32)) << at;
        EXPECT_FALSE(lit(pixels, 32, at)) << at;
    }
    EXPECT_NEAR(pixels.at(32, 32)[1], 128, 2);  // the colour's green
    EXPECT_NEAR(pixels.at(32, 32)[2], 64, 1);   // the blue underneath stays
}

TEST_F(ParticlesTest, DrawRangePicksParticlesAndSizeAndModelMatrixApply) {
    auto particles = whiteParticles({{-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}});
    particles->drawStart = 1;
    particles->drawEnd = 2;
    Pixels pixels = render(*particles);
    EXPECT_FALSE(lit(pixels, 16, 32));
    EXPECT_TRUE(lit(pixels, 32, 32));
    EXPECT_FALSE(lit(pixels, 48, 32));

    particles->drawStart = 2;
    particles->drawEnd = 1;
    EXPECT_FALSE(lit(render(*particles), 32, 32));

    particles->drawEnd = particles->drawStart;
    particles->size = 0.5f;
    particles->modelMatrix = glm::mat4(1.0f);
    particles->modelMatrix[3] = glm::vec4(0.0f, 0.5f, 0.0f, 1.0f);
    pixels = render(*particles);
    EXPECT_TRUE(lit(pixels, 16, 48));
    EXPECT_TRUE(lit(pixels, 48 + 6, 48));  // half of 0.5 reaches 0.75: pixel 56
    EXPECT_FALSE(lit(pixels, 32, 32));
}

// Back to front, the far particle is drawn first; its alpha still goes with it.
TEST_F(ParticlesTest, DepthSortKeepsEachAlphaWithItsParticle) {
    auto particles = whiteParticles({{-0.5f, 0.0f, -0.1f}, {0.5f, 0.0f, -0.9f}});
    particles->alphas = {1.0f, 0.0f};
    particles->depthSort = true;
    const Pixels pixels = render(*particles);
    EXPECT_TRUE(lit(pixels, 16, 32));
    EXPECT_FALSE(lit(pixels, 48, 32));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(ParticlesTest, RenderLeavesAdditiveBlendingAndTheSpriteTarget) {
    auto particles = whiteParticles({glm::vec3(0.0f)});
    render(*particles);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(blendFactors(), std::make_pair(GL_SRC_ALPHA, GL_ONE));
    glDisable(GL_TEXTURE_2D);
}

TEST_F(ParticlesTest, EmptyPathLoadsTheDefaultSprite) {
    Effects::Particles particles(glm::vec3(1.0f), {glm::vec3(0.0f)}, "");
    EXPECT_EQ(particles.sprite().name, Effects::kDefaultParticleSprite);
    EXPECT_EQ(particles.sprite()._width, 256);
    EXPECT_EQ(particles.vertexData().size(), Effects::Particles::kFloatsPerParticle);
    const Pixels pixels = render(particles);
    EXPECT_GT(pixels.at(32, 32)[0], 30);   // the sprite's bright middle (mipmapped down)
    EXPECT_EQ(pixels.at(28, 28)[0], 0);    // its transparent corner
}


}  // namespace
