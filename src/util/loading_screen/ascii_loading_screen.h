// The ASCII rendition of the loading screen (kind 1): a bar of shade blocks near the bottom of the
// ASCII engine's 80 x 50 cells, drawn through the engine into a frame buffer and then over the
// viewport. Its first drawing builds the engine, which loads the engine's shader files: in
// pack-read mode the first screen comes before the pack is read, so this screen needs loose files.
#pragma once

#include <cstdint>

#include "util/ascii/ascii_cells.h"
#include "util/letterbox.h"

// The largest 4:3 rectangle centred in width x height (the height computed as width x 0.75, so a
// 640-pixel width gives exactly 480).
Letterbox ascii_loading_viewport(int32_t width, int32_t height) noexcept;

// The bar: 1 + 3 x counter / count cells (1 when count is 0, at most 80) in rows 44 to 46, light,
// medium and dark shade, white on black. Other cells stay as they are.
void paint_ascii_loading_bar(AsciiCells& cells, int32_t counter, int32_t count) noexcept;

// Draws the screen into the current viewport of width x height pixels.
void draw_loading_screen_ascii(int32_t viewportWidth, int32_t viewportHeight, int32_t counter, int32_t count);
