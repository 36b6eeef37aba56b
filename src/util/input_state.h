// The input blocks the scene manager owns and hands to every scene. Indexed by virtual-key code
// (keyboard) or button number (mouse: 1 left, 2 right). `pressed` bytes and `wheel` are one-shot:
// the reader that acts on them sets them back to 0. A keyboard's `pressed` byte counts the presses
// not yet taken (up to 255): a frame that comes late, after a model's loading for example, still
// sees every key that went down meanwhile, and a reader that only asks whether the key went down
// reads it as a flag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct KeyboardState {
    std::array<uint8_t, 256> held{};
    std::array<uint8_t, 256> pressed{};

    // A key message from the window: going down sets the key's held byte and counts a press, going
    // up clears held (the presses stay until their reader takes them). Codes outside the block
    // change nothing.
    void record(int32_t key, bool down) noexcept {
        if (key < 0 || key >= static_cast<int32_t>(held.size())) return;
        const auto index = static_cast<size_t>(key);
        held[index] = down ? 1 : 0;
        if (down && pressed[index] < UINT8_MAX) ++pressed[index];
    }
};

struct MouseState {
    int32_t frame = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t previousX = 0;
    int32_t previousY = 0;
    int32_t deltaX = 0;
    int32_t deltaY = 0;
    std::array<uint8_t, 256> held{};
    std::array<uint8_t, 256> pressed{};
    int32_t wheel = 0;
    bool captured = false;  // the window keeps the cursor at its centre while set

    // Once per frame: the movement since the previous update.
    void update(int32_t frameNumber) noexcept {
        frame = frameNumber;
        deltaX = x - previousX;
        deltaY = y - previousY;
        previousX = x;
        previousY = y;
    }
};
