// The letterbox rule: the largest rectangle of a given aspect ratio inside a window, centred.
#pragma once

#include <cstdint>

struct Letterbox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A height of 0 counts as 1. When the window is wider than the aspect ratio the bars are left and
// right, otherwise (also when the ratios are equal) top and bottom; sizes are truncated and the
// offsets are half the leftover, rounded toward zero.
Letterbox fit_letterbox(int32_t windowWidth, int32_t windowHeight, float aspect) noexcept;
