// The character chart of the ASCII engine, built into the program: the bytes of a 640 x 120 RGBA
// PNG (80 x 10 cells of 8 x 12 pixels) made by tools/make_ascii_chart.py.
//   Rows 0-3: the 256 code page 850 glyphs, glyph g in column g % 80 of row g / 80, white on black.
//   Rows 4-7: the same glyphs inverted (black on white), except glyph 32's cell, which is black.
//   Row 8, columns 0-15: the 16 palette colours. All other cells are black.
#pragma once

#include <cstdint>
#include <vector>

// Filled before main runs.
extern const std::vector<uint8_t> asciiChartPng;
