// The post-processing chain of a frame: which effects run, in which order, from which composition
// buffer into which, and the GL passes that carry it out.
//
//   const auto passes = plan_postproc_chain(trackValues, buffers.size());  // pure
//   run_postproc_chain(passes, effects, buffers, frame);                     // GL
//
// An effect takes part when its track value is 0 or more (-0 counts as 0; NaN and negative values
// leave it out); effects run in ascending order of their values, equal values in list order. The
// image starts in buffer 1 and ping-pongs between buffers 1 and 2 (buffer 0 holds the scenes'
// samples); the last pass draws into the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FBO;

namespace Effects {

class PostProc;

// The positions of the effects that run, in running order, from their track values in list order.
std::vector<size_t> postproc_run_order(const std::vector<float>& trackValues);

struct PostProcPass {
    size_t effect;                 // position in the effect list
    size_t source;                 // composition buffer holding the image to process
    std::optional<size_t> target;  // composition buffer to draw into; none: the window
};

// The passes of the chain over `bufferCount` composition buffers (at least 3: buffer 0 and the
// two the chain alternates between); empty when no effect runs.
std::vector<PostProcPass> plan_postproc_chain(const std::vector<float>& trackValues, size_t bufferCount);

// What a frame gives the chain.
struct PostProcFrame {
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    std::function<double()> beats;                // the music time, read afresh for every call
    std::function<void(PostProc&)> loadParams;    // sets the effect's parameters for this frame
    std::function<void()> bindWindowArea;         // makes the letterboxed window area the target
};

// Runs the passes: each one loads the effect's parameters, resets the GL state, calls preApply and
// apply, and draws its source buffer through the effect's program into its target.
void run_postproc_chain(const std::vector<PostProcPass>& passes, const std::vector<std::unique_ptr<PostProc>>& effects,
                        const std::vector<std::shared_ptr<FBO>>& buffers, const PostProcFrame& frame);

// Draws the buffer's first colour texture (on unit 0) over the unit square with the bound
// program, depth testing off for the draw.
void draw_buffer_quad(const FBO& buffer);

// The same with blending on (source alpha, one minus source alpha), left on afterwards: the
// buffer laid over what the target holds by its alpha.
void draw_buffer_over(const FBO& buffer);

}  // namespace Effects
