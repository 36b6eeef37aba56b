// The composition of one frame in the window: the selected scenes into composition buffer 0, its
// resolve into buffer 1 when it is multisampled, the post-processing chain (or a plain copy) into
// the letterboxed window area, and the overlay scene once more over the finished image.
//
//   FrameComposer composer;
//   composer.compose({buffers, effects, windowWidth, windowHeight, view}, request);
//
// It neither swaps nor captures; the caller does that with the finished back buffer. Passes that
// would change no pixel of the result are left out: the window is cleared only where bars show,
// a frame without scenes clears buffer 1 instead of resolving a cleared scene buffer, and one
// without effects either only clears the window; a single-sampled scene buffer is read where it
// is, not copied; targets that a pass overwrites whole are not cleared first, and there is no
// overlay pass without an overlay scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "util/letterbox.h"

class FBO;
class ShaderProgram;
namespace Effects {
class PostProc;
}

// What the frame draws into: the three composition buffers (buffer 0 for the scenes, buffers 1 and
// 2 for the chain), the effects in list order, and the window with its letterboxed view.
struct CompositionTargets {
    const std::vector<std::shared_ptr<FBO>>& buffers;
    const std::vector<std::unique_ptr<Effects::PostProc>>& effects;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    Letterbox view;
};

// What one frame shows.
struct FrameRequest {
    std::span<const size_t> scenes;  // drawn into buffer 0 in this order (repeats draw again)
    std::optional<size_t> overlay;   // drawn once more over the post-processed image
    // Draws a scene into the bound buffer of that size (the caller resets the GL state first).
    std::function<void(size_t scene, int32_t width, int32_t height)> drawScene;
    std::function<float(const std::string&)> track;  // current sync-track values by name
    std::function<double()> beats;                   // the music time, read afresh for every call
};

// Whether the view leaves part of the window uncovered (letterbox bars).
bool view_leaves_bars(int32_t windowWidth, int32_t windowHeight, const Letterbox& view) noexcept;

class FrameComposer {
public:
    FrameComposer();
    ~FrameComposer();
    FrameComposer(const FrameComposer&) = delete;
    FrameComposer& operator=(const FrameComposer&) = delete;

    // Builds the composition's own program, while the production loads rather than in its first frame.
    void prepare();
    void compose(const CompositionTargets& targets, const FrameRequest& request);

private:
    void bindProgram();
    void drawOverlay(const CompositionTargets& targets, const FrameRequest& request);

    std::unique_ptr<ShaderProgram> program_;  // the built-in textured program
    std::vector<float> chainValues_;          // the effects' chain places, kept for their storage
};
