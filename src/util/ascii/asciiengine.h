// The ASCII-art screen: 80 x 50 cells of code page 850 characters in 16 colours, drawn through the
// built-in character chart into one 640 x 600 frame buffer that all engines share.
//
//   AsciiEngine ascii;                       // needs a GL context; loads its shader files
//   ascii.clear();                           // callers write the cell planes directly
//   ascii.set(0, 0, 219, 12, 0);             // a red block in the top-left cell
//   ascii.viewportX = ...;                   // the rectangle render copies the picture into
//   ascii.render(true);                      // draws the cells, then copies into the viewport
//
// After render, 2D texturing and additive blending are on, the depth test and multisampling off,
// and a program is bound: the caller restores what it needs. Cells persist between renders.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "util/ascii/ascii_cells.h"
#include "util/texture/texture.h"

class FBO;
class ShaderProgram;

// The number of live engines.
extern int32_t ascii_engine_instances;
// The frame buffer of every engine: made by the first, released with the last.
extern std::shared_ptr<FBO> asciiSharedFbo;

inline constexpr int32_t kAsciiFrameWidth = 640;
inline constexpr int32_t kAsciiFrameHeight = 600;

class AsciiEngine : public AsciiCells {
public:
    static constexpr const char* kVertexShader = "data/util/ascii/asciiengine.vert";
    static constexpr const char* kFragmentShader = "data/util/ascii/asciiengine.frag";

    // Throws std::runtime_error("Failed to load ASCII chart texture!") when the chart cannot be made.
    AsciiEngine();
    AsciiEngine(const AsciiEngine&) = delete;
    AsciiEngine& operator=(const AsciiEngine&) = delete;
    ~AsciiEngine();

    // Draws the cells into the shared frame buffer; with toScreen, then copies it into the
    // viewport rectangle of the frame buffer that was bound before.
    void render(bool toScreen);

    Texture chartTexture;
    Texture frameTexture;
    std::shared_ptr<FBO> fbo;
    std::unique_ptr<ShaderProgram> program;
    int32_t viewportX = 1;
    int32_t viewportY = 1;
    int32_t viewportWidth = 1;
    int32_t viewportHeight = 1;

private:
    void setUp();

    std::vector<uint8_t> frameTexels_;  // refilled at every render
};

// The frame texture's texels for the cells: 80 x 50 x 4 bytes (character, foreground,
// background, 0), texel row 0 holding the bottom row of cells.
std::vector<uint8_t> asciiFrameTexels(const AsciiCells& cells);
// The same into `texels`, which keeps its storage.
void asciiFrameTexels(const AsciiCells& cells, std::vector<uint8_t>& texels);
