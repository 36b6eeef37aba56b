/*
 * Derives one side of the box from the other after comparing the two ratios; a 1920 x 1000 window
 * at aspect 1.5 gives 1500 x 1000 with x = 210.
 */
#include "util/letterbox.h"

Letterbox fit_letterbox(int32_t windowWidth, int32_t windowHeight, float aspect) noexcept {
    const int32_t height = windowHeight == 0 ? 1 : windowHeight;
    Letterbox box;
    if (static_cast<float>(windowWidth) / static_cast<float>(height) > aspect) {
        box.width = static_cast<int32_t>(aspect * static_cast<float>(height));
        box.height = height;
    } else {
        box.width = windowWidth;
        box.height = static_cast<int32_t>(static_cast<float>(windowWidth) / aspect);
    }
    box.x = (windowWidth - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}
