#include "frame_composer.h"

#include <string>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "effects/postproc.h"
#include "effects/postproc_chain.h"
#include "effects/postproc_set.h"
#include "util/gl_state/gl_state.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"

namespace {

void setWindowArea(const Letterbox& view) {
    glViewport(view.x, view.y, view.width, view.height);
    glScissor(view.x, view.y, view.width, view.height);
}

void drawScenes(std::span<const size_t> scenes, const FrameRequest& request, const FBO& buffer) {
    for (const size_t scene : scenes) {
        resetGLState();
        request.drawScene(scene, buffer._width, buffer._height);
    }
}

// The last pass draws the whole view; only the bars keep what the window is cleared to.
void clearBars(const CompositionTargets& targets) {
    if (view_leaves_bars(targets.windowWidth, targets.windowHeight, targets.view)) {
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// The composition buffer that holds the scene buffer's image as a texture. A multisampled scene
// buffer is resolved into buffer 1 (the blit writes every pixel, so buffer 1 is not cleared first);
// a single-sampled one is read where it is, since its resolve would only copy it.
size_t sceneImage(const CompositionTargets& targets) {
    const FBO& sceneBuffer = *targets.buffers.at(0);
    if (sceneBuffer._samples < 2) {
        return 0;
    }
    FBO& target = *targets.buffers.at(1);
    target.bind(false);
    sceneBuffer.blit_to_screen();
    target.unbind();
    return 1;
}

}  // namespace

bool view_leaves_bars(int32_t windowWidth, int32_t windowHeight, const Letterbox& view) noexcept {
    return view.x > 0 || view.y > 0 || view.width < windowWidth || view.height < windowHeight;
}

FrameComposer::FrameComposer() = default;
FrameComposer::~FrameComposer() = default;

void FrameComposer::prepare() {
    if (!program_) {
        program_ = std::make_unique<ShaderProgram>(MakeTexture2DConstructor("SceneManager"));
    }
}

void FrameComposer::bindProgram() {
    prepare();  // a composer used without preparing still works
    program_->Bind();
    program_->SetUniformMat4("ProjectionMatrix", glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f));
    program_->SetUniformInt("Texture", 0);
}

void FrameComposer::compose(const CompositionTargets& targets, const FrameRequest& request) {
    FBO& sceneBuffer = *targets.buffers.at(0);
    FBO& chainStart = *targets.buffers.at(1);
    size_t image = 1;  // the buffer that holds the image the chain starts from
    const auto planChain = [&] {
        Effects::read_postproc_chain_values(targets.effects, request.track, chainValues_);
        return Effects::plan_postproc_chain(chainValues_, targets.buffers.size());
    };

    // Window clears take colour alone: nothing reads the window's depth, and it has no stencil or
    // accumulation buffer. They cover the whole window, whatever scissor the last frame left.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_SCISSOR_TEST);
    std::vector<Effects::PostProcPass> passes;
    if (request.scenes.empty()) {
        // No scene has read the tracks yet, so reading them first keeps their order.
        passes = planChain();
        if (passes.empty()) {
            // The copy of a cleared buffer 1 into the view, and black bars: the whole window black,
            // in one clear instead of a buffer clear and a full-screen quad.
            glClear(GL_COLOR_BUFFER_BIT);
            drawOverlay(targets, request);
            return;
        }
        clearBars(targets);
        // What the resolve of the cleared scene buffer would give.
        chainStart.bind(false);
        glClear(GL_COLOR_BUFFER_BIT);
        chainStart.unbind();
    } else {
        clearBars(targets);
        sceneBuffer.bind(true);
        drawScenes(request.scenes, request, sceneBuffer);
        sceneBuffer.unbind();
        image = sceneImage(targets);
        passes = planChain();
    }

    // The chain of the active effects, its last pass into the window area; without one, the image
    // goes there through the built-in program.
    if (passes.empty()) {
        resetGLState();
        bindProgram();
        setWindowArea(targets.view);
        Effects::draw_buffer_quad(*targets.buffers.at(image));
    } else {
        // The chain only writes buffers 1 and 2, so it may start from the scene buffer itself.
        passes.front().source = image;
        Effects::PostProcFrame frame;
        frame.viewWidth = targets.view.width;
        frame.viewHeight = targets.view.height;
        frame.beats = request.beats;
        frame.loadParams = [&request](Effects::PostProc& effect) { Effects::load_postproc_params(effect, request.track); };
        frame.bindWindowArea = [&targets] { setWindowArea(targets.view); };
        Effects::run_postproc_chain(passes, targets.effects, targets.buffers, frame);
    }
    drawOverlay(targets, request);
}

void FrameComposer::drawOverlay(const CompositionTargets& targets, const FrameRequest& request) {
    // The overlay: the fourth scene once more, over the finished image. Without one it would lay a
    // cleared, wholly transparent buffer over the window, which changes no pixel.
    if (!request.overlay) {
        return;
    }
    FBO& sceneBuffer = *targets.buffers.at(0);
    sceneBuffer.bind(true);
    const size_t overlay = *request.overlay;
    drawScenes(std::span(&overlay, 1), request, sceneBuffer);
    sceneBuffer.unbind();
    const FBO& overlayImage = *targets.buffers.at(sceneImage(targets));
    resetGLState();
    bindProgram();
    setWindowArea(targets.view);
    Effects::draw_buffer_over(overlayImage);
}
