// Each of the eleven effects on a real context with the engine's own shader files: it renders a
// known frame without GL error, leaves it unchanged at a neutral setting and changes it as its
// name says otherwise.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "effects/blur.h"
#include "effects/dither.h"
#include "effects/fade.h"
#include "effects/film.h"
#include "effects/kaleidoscope.h"
#include "effects/lens.h"
#include "effects/noise.h"
#include "effects/postproc_chain.h"
#include "effects/postproc_set.h"
#include "effects/radblur.h"
#include "effects/subdiv.h"
#include "effects/vhs.h"
#include "postproc_gl_support.h"
#include "util/gl_state/gl_state.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

using namespace Effects;

// Red rising to the right, green rising upwards, blue at half: smooth, so filtering between texel
// centres changes nothing.
glm::vec4 gradient(int32_t x, int32_t y) {
    return {static_cast<float>(x) / (kTargetSize - 1), static_cast<float>(y) / (kTargetSize - 1), 0.5f, 1.0f};
}

glm::vec4 black(int32_t, int32_t) { return {0.0f, 0.0f, 0.0f, 1.0f}; }

class PostProcEffectTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The engine's shader files, from the project root, as loose files.
        DataFile::reset();
        g_dataFileMode = 0;
        source = makeCompositionBuffer(kTargetSize, kTargetSize);
        target = makeCompositionBuffer(kTargetSize, kTargetSize);
    }

    // One pass as the chain makes it, into the target buffer.
    Pixels render(PostProc& effect, const std::function<glm::vec4(int32_t, int32_t)>& image, double beats = 0.0) {
        fillBuffer(*source, image);
        resetGLState();
        target->bind(true);
        effect.preApply(kTargetSize, kTargetSize, beats, source.get());
        effect.apply(kTargetSize, kTargetSize, beats);
        draw_buffer_quad(*source);
        target->unbind();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << effect.name();
        return readBuffer(*target);
    }

    Pixels input(const std::function<glm::vec4(int32_t, int32_t)>& image) {
        fillBuffer(*source, image);
        return readBuffer(*source);
    }

    void expectUnchanged(PostProc& effect, const char* setting) {
        EXPECT_LE(maxDifference(render(effect, gradient), input(gradient)), 2) << effect.name() << " " << setting;
    }

    std::shared_ptr<FBO> source;
    std::shared_ptr<FBO> target;
};

TEST_F(PostProcEffectTest, TheElevenEffectsInListOrderEachWithItsOwnProgram) {
    const std::vector<std::unique_ptr<PostProc>> effects = make_postprocs();
    std::vector<std::string> names;
    for (const auto& effect : effects) {
        names.push_back(effect->name());
        render(*effect, gradient);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Dither", "Fade", "Blur", "Radblur", "Film", "Kaleidoscope", "K2",
                                               "Lens", "Subdiv", "Noise", "VHS"}));
    std::set<std::string> files;
    std::set<uint32_t> programs;
    for (const ShaderProgram* program : _shader_programs) {
        if (program->vertex_file().find("data/effects/postproc/") == 0) {
            programs.insert(program->program_id());
            files.insert(program->fragment_file());
        }
    }
    EXPECT_EQ(programs.size(), 11u);  // Kaleidoscope and K2 share files, not a program
    EXPECT_EQ(files.size(), 10u);
}

TEST_F(PostProcEffectTest, FadeGoesToWhiteOrBlackByTheSignOfItsValue) {
    Fade fade;
    expectUnchanged(fade, "Value 0");
    fade.setParam(0, 1.0f);
    const Pixels white = render(fade, gradient);
    fade.setParam(0, -1.0f);
    const Pixels blackened = render(fade, gradient);
    fade.setParam(0, -0.5f);
    const Pixels half = render(fade, gradient);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{40, 20}, std::pair{63, 63}}) {
        EXPECT_EQ(white.at(x, y)[0] + white.at(x, y)[1] + white.at(x, y)[2], 3 * 255);
        EXPECT_EQ(blackened.at(x, y)[0] + blackened.at(x, y)[1] + blackened.at(x, y)[2], 0);
        EXPECT_NEAR(half.at(x, y)[2], 64, 2);  // blue 0.5 halfway to black
    }
}

TEST_F(PostProcEffectTest, DitherMakesBlocksOfFewLevels) {
    Dither dither;
    // (1 - 0.85 f)^3 = 1/8: an 8 x 8 grid of 8-pixel cells.
    dither.setParam(0, 0.5f / 0.85f);
    const Pixels pixels = render(dither, gradient);
    for (int32_t y = 0; y < kTargetSize; ++y) {
        for (int32_t x = 0; x < kTargetSize; ++x) {
            const uint8_t* corner = pixels.at(x / 8 * 8, y / 8 * 8);
            ASSERT_EQ(std::vector<uint8_t>(pixels.at(x, y), pixels.at(x, y) + 3),
                      std::vector<uint8_t>(corner, corner + 3))
                << x << ", " << y;
            for (int component = 0; component < 3; ++component) {
                const float level = pixels.at(x, y)[component] / 255.0f * 7.0f;
                ASSERT_NEAR(level, std::round(level), 0.02f);
            }
        }
    }
    // The ordered pattern rounds cells of one colour both ways: blue 0.5 lies between levels.
    std::set<int> blues;
    for (int32_t cell = 0; cell < 8; ++cell) {
        blues.insert(pixels.at(cell * 8, 0)[2]);
    }
    EXPECT_EQ(blues.size(), 2u);
}

TEST_F(PostProcEffectTest, BlurSpreadsALine) {
    Blur blur;
    const auto line = [](int32_t x, int32_t) { return x == 32 ? glm::vec4(1.0f) : glm::vec4(0, 0, 0, 1); };
    blur.setParam(1, 0.0f);
    EXPECT_EQ(maxDifference(render(blur, line), input(line)), 0);
    blur.setParam(1, 3.0f);
    blur.setParam(0, 1000.0f / kTargetSize);  // one pixel per ring
    const Pixels pixels = render(blur, line);
    EXPECT_LT(pixels.at(32, 32)[0], 200);
    EXPECT_GT(pixels.at(33, 32)[0], 10);
    EXPECT_GT(pixels.at(29, 32)[0], 5);
    EXPECT_EQ(pixels.at(20, 32)[0], 0);
}

TEST_F(PostProcEffectTest, RadblurSmearsTowardsItsCentre) {
    Radblur radblur;
    const auto rightPart = [](int32_t x, int32_t) { return x >= 40 ? glm::vec4(1.0f) : glm::vec4(0, 0, 0, 1); };
    radblur.setParam(3, 0.0f);
    EXPECT_EQ(maxDifference(render(radblur, rightPart), input(rightPart)), 0);
    radblur.setParam(3, 1.0f);
    const Pixels pixels = render(radblur, rightPart);
    EXPECT_LT(pixels.at(42, 32)[0], 230);  // its samples reach the dark part nearer the centre
    EXPECT_GT(pixels.at(42, 32)[0], 20);
    EXPECT_EQ(pixels.at(36, 32)[0], 0);    // samples nearer the centre stay dark
    // Moving the centre moves the smear: centred on the right edge, the bright part stays bright.
    radblur.setParam(0, 1.0f);
    EXPECT_GT(render(radblur, rightPart).at(42, 32)[0], 250);
}

TEST_F(PostProcEffectTest, FilmTintsAndGrains) {
    Film film;
    expectUnchanged(film, "defaults");
    film.setParam(1, 1.0f);  // Monochrome
    const Pixels grey = render(film, gradient);
    for (const auto& [x, y] : {std::pair{5, 60}, std::pair{60, 5}, std::pair{30, 30}}) {
        EXPECT_NEAR(grey.at(x, y)[0], grey.at(x, y)[1], 1);
        EXPECT_NEAR(grey.at(x, y)[1], grey.at(x, y)[2], 1);
    }
    film.setParam(2, 1.0f);  // BrownSepia over the grey: red above blue
    const Pixels sepia = render(film, gradient);
    EXPECT_GT(sepia.at(30, 30)[0], sepia.at(30, 30)[2] + 20);
    Film grainy;
    grainy.setParam(7, 1.0f);
    const Pixels first = render(grainy, gradient, 0.0);
    EXPECT_GT(maxDifference(first, input(gradient)), 40);
    EXPECT_GT(maxDifference(first, render(grainy, gradient, 4.0)), 40);  // the grain moves with the music
    Film lined;
    lined.setParam(8, 1.0f);
    const Pixels lines = render(lined, [](int32_t, int32_t) { return glm::vec4(1.0f); });
    EXPECT_GT(std::abs(lines.at(10, 10)[0] - lines.at(10, 11)[0]), 60);
}

TEST_F(PostProcEffectTest, KaleidoscopesMirrorAboutTheCentreLine) {
    Kaleidoscope kaleidoscope;
    K2 k2;
    k2.setParam(0, 0.7f);
    k2.setParam(1, 3.0f);
    for (PostProc* effect : std::initializer_list<PostProc*>{&kaleidoscope, &k2}) {
        const Pixels pixels = render(*effect, gradient);
        EXPECT_GT(maxDifference(pixels, input(gradient)), 40) << effect->name();
        for (int32_t y = 0; y < kTargetSize / 2; ++y) {
            for (int32_t x = 0; x < kTargetSize; x += 3) {
                for (int component = 0; component < 3; ++component) {
                    ASSERT_NEAR(pixels.at(x, y)[component], pixels.at(x, kTargetSize - 1 - y)[component], 3)
                        << effect->name() << " at " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_GT(maxDifference(render(kaleidoscope, gradient), render(k2, gradient)), 20);
}

TEST_F(PostProcEffectTest, LensAddsASunOfItsColourAtItsPosition) {
    Lens lens;
    lens.setParam(5, 0.0f);
    expectUnchanged(lens, "Intensity 0");
    lens.setParam(5, 0.3f);
    const Pixels pixels = render(lens, black);
    const uint8_t* sun = pixels.at(16, 16);  // (X, Y) = (0.25, 0.25)
    EXPECT_GT(sun[0], 80);
    EXPECT_GT(sun[0], sun[2]);  // the default colour: pink, red above blue above green
    EXPECT_GT(sun[2], sun[1]);
    EXPECT_LT(pixels.at(60, 60)[0] + 40, sun[0]);
    // The anamorphic streak runs along the sun's row, not its column.
    EXPECT_GT(pixels.at(40, 16)[0], pixels.at(16, 40)[0] + 5);
}

TEST_F(PostProcEffectTest, LensKeepsTheSunRoundOnAWideView) {
    constexpr int32_t kWidth = 128;
    constexpr int32_t kHeight = 32;
    const std::shared_ptr<FBO> wideSource = makeCompositionBuffer(kWidth, kHeight);
    const std::shared_ptr<FBO> wideTarget = makeCompositionBuffer(kWidth, kHeight);
    fillBuffer(*wideSource, black);
    Lens lens;
    lens.setParam(3, 0.5f);  // the sun in the middle, without ghosts or streak
    lens.setParam(4, 0.5f);
    lens.setParam(5, 0.5f);
    lens.setParam(7, 0.0f);
    lens.setParam(8, 0.0f);
    resetGLState();
    wideTarget->bind(true);
    lens.apply(kWidth, kHeight, 0.0);
    draw_buffer_quad(*wideSource);
    wideTarget->unbind();
    const Pixels pixels = readBuffer(*wideTarget);
    // The same distance in pixels to the side and upwards gives the same brightness.
    for (const int32_t distance : {2, 4, 6}) {
        EXPECT_NEAR(pixels.at(64 + distance, 16)[0], pixels.at(64, 16 + distance)[0], 4) << distance;
    }
    EXPECT_GT(pixels.at(64, 16)[0], pixels.at(64 + 4, 16)[0] + 20);
}

TEST_F(PostProcEffectTest, SubdivRepeatsTheImage) {
    Subdiv subdiv;
    subdiv.setParam(0, 1.0f);
    subdiv.setParam(1, 1.0f);
    expectUnchanged(subdiv, "a 1 x 1 grid");
    subdiv.setParam(0, 2.0f);
    subdiv.setParam(1, 2.0f);
    const Pixels pixels = render(subdiv, gradient);
    EXPECT_GT(maxDifference(pixels, input(gradient)), 100);
    for (int32_t y = 0; y < kTargetSize / 2; y += 5) {
        for (int32_t x = 0; x < kTargetSize / 2; x += 5) {
            ASSERT_NEAR(pixels.at(x, y)[0], pixels.at(x + 32, y)[0], 2);
            ASSERT_NEAR(pixels.at(x, y)[1], pixels.at(x, y + 32)[1], 2);
        }
    }
}

TEST_F(PostProcEffectTest, NoiseAndVhsMixOverTheImageByAlpha) {
    Noise noise;
    VHS vhs;
    for (PostProc* effect : std::initializer_list<PostProc*>{&noise, &vhs}) {
        effect->setParam(0, 0.0f);
        expectUnchanged(*effect, "Alpha 0");
        effect->setParam(0, 1.0f);
        effect->setParam(1, 2.5f);
    }
    const Pixels grain = render(noise, gradient);
    std::set<int> values;
    for (int32_t x = 0; x < kTargetSize; ++x) {
        values.insert(grain.at(x, 20)[0] / 16);
        EXPECT_EQ(grain.at(x, 20)[0], grain.at(x, 20)[1]);  // grey noise
    }
    EXPECT_GE(values.size(), 10u);
    noise.setParam(1, 3.0f);
    EXPECT_GT(maxDifference(grain, render(noise, gradient)), 60);  // Time moves the noise

    const auto stripe = [](int32_t x, int32_t) { return x >= 24 && x < 40 ? glm::vec4(1.0f) : glm::vec4(0, 0, 0, 1); };
    const Pixels tape = render(vhs, stripe);
    EXPECT_GT(maxDifference(tape, input(stripe)), 30);
    vhs.setParam(2, 1.0f);  // BandOn: a band of torn lines at height fract(Time / 5) = 0.5
    const Pixels band = render(vhs, stripe);
    EXPECT_GT(maxDifference(band, tape), 30);
}

}  // namespace
