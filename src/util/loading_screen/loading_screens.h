// The loading screens drawn while the engine starts: the loader image with a progress bar (kind 0),
// a bar in the ASCII engine's cells (kind 1, ascii_loading_screen.h) and a glowing ring (kind 2).
// install_loading_screens() makes them the data layer's loading-screen pump, so every file load
// keeps the window alive (at most one frame per 16 ms unless forced) and Escape held during loading
// ends the process with exit code 1.
#pragma once

#include <cstdint>
#include <string>

// Takes the window size and aspect ratio that the screens letterbox into (later resizes do not
// change them) and installs the pump.
void install_loading_screens(int32_t width, int32_t height, float aspect);

// Fills the loading-screen texture slot: the loader image (mipmapped, clamped, linear), or an empty
// texture named "Uninitialized" when the production has none.
void load_loading_screen_texture(const std::string& loaderImage);

// Empties the slot, releasing the texture.
void release_loading_screen_texture();

// The progress measure of the bar: in pack-read mode the packed files used so far out of all
// packed files; otherwise a counter cycling through 500 redraws.
struct LoadingProgress {
    int32_t counter = 0;
    int32_t count = 0;
};
LoadingProgress next_loading_progress(int32_t dataFileMode, int32_t previousCounter, int32_t packedEntries,
                                      int32_t usedEntries) noexcept;

// Brightness of the loader image and bar: full until half the measure is reached, then the fade.
float loading_bar_brightness(const LoadingProgress& progress, float fade) noexcept;

// The 20 corners (x, y pairs) of the bar's five quads: upper, lower, left and right line, fill.
void loading_bar_corners(const LoadingProgress& progress, float offsetY, float aspect, float corners[40]) noexcept;
