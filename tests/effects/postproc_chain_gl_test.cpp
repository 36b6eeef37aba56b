// The chain on a real context, with test effects whose passes are known: out = in / 2 + Add. The
// order of the passes and the buffers they run through show in the values left behind.
#include "effects/postproc_chain.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/postproc.h"
#include "postproc_gl_support.h"
#include "util/gl_state/gl_state.h"
#include "support/data_folder.h"
#include "support/gl_fixture.h"
#include "util/letterbox.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"

namespace {

using namespace Effects;

// The names in braces are not valid GLSL, so they have to be replaced by attribute numbers before
// this text reaches the GL compiler.
constexpr const char* kVertex = R"(#version 420
uniform mat4 ProjectionMatrix;
layout(location = {VertexAttribPosition}) in vec2 Position;
layout(location = {VertexAttribTexCoord1}) in vec2 TexCoord;
out vec2 FragTexCoord;
void main() { FragTexCoord = TexCoord; gl_Position = ProjectionMatrix * vec4(Position, 0.0, 1.0); }
)";
constexpr const char* kFragment = R"(#version 420
uniform sampler2D Texture;
uniform float Add;
in vec2 FragTexCoord;
out vec4 FragColor;
void main() { FragColor = vec4(texture(Texture, FragTexCoord).rgb * 0.5 + Add, 1.0); }
)";

struct Call {
    std::string effect;
    const FBO* source;
    int32_t width;
    int32_t height;
    double beats;
};

// Takes part in a pass in two steps: preApply logs what the chain hands over, apply binds the
// program and sets its uniforms. Neither draws, so the quad has to come from the caller after
// apply. The log is a reference and must outlive the effect.
class HalveAndAdd : public PostProc {
public:
    HalveAndAdd(const std::string& name, std::vector<Call>& calls)
        : PostProc(name), calls_(calls),
          program_(std::make_unique<ShaderProgram>("data/test/halve_add.vert", "data/test/halve_add.frag")) {
        addParam("Add", 0.0f);
    }
    void preApply(int32_t width, int32_t height, double beats, FBO* source) override {
        calls_.push_back({name(), source, width, height, beats});
    }
    void apply(int32_t, int32_t, double) override {
        program_->Bind();
        program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
        program_->SetUniformFloat("Add", param(0));
    }

private:
    std::vector<Call>& calls_;
    std::unique_ptr<ShaderProgram> program_;
};

class PostProcChainTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The shader files have to be in place before the effects below are constructed, since
        // their constructors name them by path.
        folder_ = std::make_unique<TempDataFolder>();
        folder_->write("data/test/halve_add.vert", kVertex);
        folder_->write("data/test/halve_add.frag", kFragment);
        // Three, because the passes run between indices 1 and 2; index 0 takes no part in these
        // tests.
        for (int index = 0; index < 3; ++index) {
            buffers.push_back(makeCompositionBuffer(kView.width, kView.height));
        }
        for (const char* name : {"A", "B", "C"}) {
            effects.push_back(std::make_unique<HalveAndAdd>(name, calls));
        }
        frame.viewWidth = kView.width;
        frame.viewHeight = kView.height;
        // Every read moves the clock on by 0.5, so a value tells how many reads came before: the
        // first pass reads 0.5 and 1.0, the second starts at 1.5.
        frame.beats = [this] { return beats += 0.5; };
        // The key is "pp" plus the parameter's name, as in "ppAAdd", so paramNames() has to give
        // that name with the effect's own in front. An unknown key throws from at() instead of
        // loading a zero.
        frame.loadParams = [this](PostProc& effect) { effect.setParam(0, tracks.at("pp" + effect.paramNames()[0])); };
        frame.bindWindowArea = [this] { glViewport(kView.x, kView.y, kView.width, kView.height); };
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kGlTestWidth, kGlTestHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // The viewport does not limit a clear, so the bars start out black too and colour found
        // there later was drawn by the chain.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        effects.clear();
        folder_.reset();
    }

    // A 64 x 64 window with a 2:1 view: bars of 16 rows above and below.
    const Letterbox kView = fit_letterbox(kGlTestWidth, kGlTestHeight, 2.0f);
    std::vector<std::shared_ptr<FBO>> buffers;
    std::vector<std::unique_ptr<PostProc>> effects;
    std::vector<Call> calls;
    std::map<std::string, float> tracks{{"ppAAdd", 0.4f}, {"ppBAdd", 0.2f}, {"ppCAdd", 0.1f}};
    double beats = 0.0;
    PostProcFrame frame;

private:
    std::unique_ptr<TempDataFolder> folder_;
};

// The byte a grey level makes in an RGBA8 buffer.
int byteOf(float level) { return static_cast<int>(level * 255.0f + 0.5f); }

TEST_F(PostProcChainTest, PassesRunInTrackOrderThroughBuffersOneTwoOneIntoTheWindow) {
    ASSERT_EQ(kView.y, 16);
    fillBuffer(*buffers[1], [](int32_t, int32_t) { return glm::vec4(0.6f, 0.6f, 0.6f, 1.0f); });
    // Track values: A 2, B 0, C 1: B runs first, then C, then A.
    const std::vector<PostProcPass> passes = plan_postproc_chain({2.0f, 0.0f, 1.0f}, buffers.size());
    run_postproc_chain(passes, effects, buffers, frame);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].effect, "B");
    EXPECT_EQ(calls[1].effect, "C");
    EXPECT_EQ(calls[2].effect, "A");
    EXPECT_EQ(calls[0].source, buffers[1].get());
    EXPECT_EQ(calls[1].source, buffers[2].get());
    EXPECT_EQ(calls[2].source, buffers[1].get());
    EXPECT_EQ(calls[0].width, kView.width);
    EXPECT_EQ(calls[0].height, kView.height);
    EXPECT_EQ(calls[1].beats, 1.5);  // the time is read afresh for preApply and for apply

    // B: 0.6 / 2 + 0.2 = 0.5 into buffer 2; C: 0.25 + 0.1 = 0.35 into buffer 1; A: 0.175 + 0.4 = 0.575
    // into the window (the other order would give 0.425).
    const int tolerance = 2;
    // Both buffers still hold the last result written to them, because A reads buffer 1 and draws
    // only into the window.
    EXPECT_NEAR(readBuffer(*buffers[2]).at(10, 10)[0], byteOf(0.5f), tolerance);
    EXPECT_NEAR(readBuffer(*buffers[1]).at(10, 10)[0], byteOf(0.35f), tolerance);
    const Pixels window = readWindow();
    EXPECT_NEAR(window.at(32, 32)[0], byteOf(0.575f), tolerance);
    // The view's first and last pixels, (0, 16) and (63, 47), show that the quad reaches its
    // edges. The result is grey, so any channel will do.
    EXPECT_NEAR(window.at(0, kView.y)[1], byteOf(0.575f), tolerance);
    EXPECT_NEAR(window.at(63, kView.y + kView.height - 1)[2], byteOf(0.575f), tolerance);
    // The letterbox bars stay black.
    for (int32_t x = 0; x < kGlTestWidth; ++x) {
        // Rows 0, 15, 48 and 63: the outer edge of each bar and the row touching the view, where
        // an overrun would show first.
        for (const int32_t y : {0, kView.y - 1, kView.y + kView.height, kGlTestHeight - 1}) {
            const uint8_t* pixel = window.at(x, y);
            ASSERT_EQ(pixel[0] + pixel[1] + pixel[2], 0) << x << ", " << y;
        }
    }
}

TEST_F(PostProcChainTest, OneEffectDrawsBufferOneStraightIntoTheWindowWithItsTrackParameters) {
    fillBuffer(*buffers[1], [](int32_t, int32_t) { return glm::vec4(0.2f, 0.2f, 0.2f, 1.0f); });
    fillBuffer(*buffers[2], [](int32_t, int32_t) { return glm::vec4(1.0f); });
    // Gives 0.2 / 2 + 0.7 = 0.8; the fixture's 0.1 would give 0.2.
    tracks["ppCAdd"] = 0.7f;
    // -0.0f is not below 0 and so counts as on, which leaves C alone in the chain.
    run_postproc_chain(plan_postproc_chain({-1.0f, -0.5f, -0.0f}, buffers.size()), effects, buffers, frame);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].effect, "C");
    EXPECT_EQ(effects[2]->paramValues()[0], 0.7f);
    EXPECT_NEAR(readWindow().at(32, 32)[0], byteOf(0.8f), 2);
    EXPECT_EQ(readBuffer(*buffers[2]).at(5, 5)[0], 255);  // untouched
}

TEST_F(PostProcChainTest, AnEffectLeavesNoStateForTheNext) {
    // A pass that switches blending and the depth test on must not change the next pass's result.
    class Messy : public HalveAndAdd {
    public:
        using HalveAndAdd::HalveAndAdd;
        // Nothing in the effect switches this state back, so the chain has to do it before B
        // draws.
        void apply(int32_t width, int32_t height, double time) override {
            HalveAndAdd::apply(width, height, time);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glEnable(GL_DEPTH_TEST);
        }
    };
    effects[0] = std::make_unique<Messy>("A", calls);
    // A leaked additive blend would pick this grey up and give 0.3 + 0.4 = 0.7 instead of 0.4.
    glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    fillBuffer(*buffers[1], [](int32_t, int32_t) { return glm::vec4(0.0f, 0.0f, 0.0f, 1.0f); });
    run_postproc_chain(plan_postproc_chain({0.0f, 1.0f, -1.0f}, buffers.size()), effects, buffers, frame);
    // A: 0.4 into buffer 2; B: 0.2 + 0.2 = 0.4 into the window, not added onto its grey.
    EXPECT_NEAR(readWindow().at(32, 32)[0], byteOf(0.4f), 2);
}

TEST_F(PostProcChainTest, TheOverlayBlendsByItsAlpha) {
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left half opaque red, right half red at alpha 0.25, over a blue window.
    fillBuffer(*buffers[1], [](int32_t x, int32_t) {
        return glm::vec4(1.0f, 0.0f, 0.0f, x < 32 ? 1.0f : 0.25f);
    });
    // The overlay is drawn without run_postproc_chain, so the test itself provides the state, the
    // shader and the view's area.
    resetGLState();
    BindDefaultTexture2DShader();
    glViewport(kView.x, kView.y, kView.width, kView.height);
    draw_buffer_over(*buffers[1]);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    const Pixels window = readWindow();
    const uint8_t* opaque = window.at(10, 32);
    EXPECT_EQ(opaque[0], 255);
    EXPECT_EQ(opaque[2], 0);
    const uint8_t* quarter = window.at(50, 32);
    // Red is 1.0 * 0.25 and blue 1.0 * (1 - 0.25): the colour is weighted by alpha while drawing,
    // so the buffer holds it unmultiplied.
    EXPECT_NEAR(quarter[0], byteOf(0.25f), 2);
    EXPECT_NEAR(quarter[2], byteOf(0.75f), 2);
    // An empty overlay (cleared to alpha 0) changes nothing.
    fillBuffer(*buffers[1], [](int32_t, int32_t) { return glm::vec4(0.0f); });
    // Drawn without setting anything up again, so it relies on the shader, viewport and state that
    // the first overlay left.
    draw_buffer_over(*buffers[1]);
    EXPECT_EQ(maxDifference(readWindow(), window), 0);
}

}  // namespace
