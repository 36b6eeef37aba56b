/*
 * Turns track values into a list of passes and carries them out. Planning touches no GL state: it
 * sorts the active effects and assigns buffers. Running then prepares each effect and draws its
 * source through the program the effect has bound. Both steps use positions in the same effect and
 * buffer lists.
 */
#include "effects/postproc_chain.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <GL/glew.h>

#include "effects/postproc.h"
#include "util/gl_state/gl_state.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo.h"

namespace Effects {

namespace {

constexpr size_t kFirstChainBuffer = 1;

}  // namespace

// The values {2, -1, 0.5, 2} give the order 2, 0, 3: position 1 is off, and the stable sort keeps
// 0 before 3.
std::vector<size_t> postproc_run_order(const std::vector<float>& trackValues) {
    std::vector<std::pair<size_t, float>> active;
    for (size_t position = 0; position < trackValues.size(); ++position) {
        // NaN compares false, so it stays off; -0 compares equal to 0 and takes part.
        if (trackValues[position] >= 0.0f) {
            active.emplace_back(position, trackValues[position]);
        }
    }
    std::stable_sort(active.begin(), active.end(),
                     [](const auto& left, const auto& right) { return left.second < right.second; });
    std::vector<size_t> order;
    order.reserve(active.size());
    for (const auto& entry : active) {
        order.push_back(entry.first);
    }
    return order;
}

std::vector<PostProcPass> plan_postproc_chain(const std::vector<float>& trackValues, size_t bufferCount) {
    // With two buffers the step below would give a pass the same source and target, and with one
    // it would divide by zero.
    if (bufferCount < 3) {
        throw std::invalid_argument("the post-processing chain needs three composition buffers");
    }
    const std::vector<size_t> order = postproc_run_order(trackValues);
    std::vector<PostProcPass> passes;
    size_t current = kFirstChainBuffer;
    for (size_t index = 0; index < order.size(); ++index) {
        PostProcPass pass{order[index], current, std::nullopt};
        if (index + 1 < order.size()) {
            // Steps through the buffers from 1 upwards and wraps past buffer 0. With three
            // buffers, three effects run 1 to 2, 2 to 1, then 1 to the window.
            pass.target = current % (bufferCount - 1) + 1;
            current = *pass.target;
        }
        passes.push_back(pass);
    }
    return passes;
}

void run_postproc_chain(const std::vector<PostProcPass>& passes, const std::vector<std::unique_ptr<PostProc>>& effects,
                        const std::vector<std::shared_ptr<FBO>>& buffers, const PostProcFrame& frame) {
    for (const PostProcPass& pass : passes) {
        PostProc& effect = *effects.at(pass.effect);
        FBO& source = *buffers.at(pass.source);
        frame.loadParams(effect);
        // The reset comes before the effect's own calls, so that it cannot undo what they set.
        resetGLState();
        effect.preApply(frame.viewWidth, frame.viewHeight, frame.beats(), &source);
        effect.apply(frame.viewWidth, frame.viewHeight, frame.beats());
        if (!pass.target) {
            frame.bindWindowArea();
            draw_buffer_quad(source);
            continue;
        }
        // The pass writes every pixel of the target (no blending, no depth test): no clear first.
        FBO& target = *buffers.at(*pass.target);
        target.bind(false);
        draw_buffer_quad(source);
        target.unbind();
    }
}

void draw_buffer_quad(const FBO& buffer) {
    // The depth attribute group includes the depth test switch, so the pop restores the caller's
    // setting.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    buffer.bind_texture(0);
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    glPopAttrib();
}

void draw_buffer_over(const FBO& buffer) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_buffer_quad(buffer);
}

}  // namespace Effects
