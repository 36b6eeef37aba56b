// The model viewer's help overlay, apart from GL: its lines and where they go in the scene's area.
//
//   for (int32_t index = 0; index < helpLineCount(plainFiles); ++index) {
//       print(helpLine(values, index, line));
//       // one line down: helpLineStep(height)
//   }
//
// The text area's origin is its lower left corner, y up, as the text's 2D state sets it. The first
// line's glyphs start just under the top edge, so that every line stays inside the area: each line
// is 1/37.5 of the height below the previous one, 0.58 of the height for all 21 lines.
#pragma once

#include <cstdint>
#include <string_view>

#include <fmt/format.h>
#include <glm/vec3.hpp>

#include "scenes/scene_gltf/viewer_keys.h"

// The overlay's font: an outline font of this size.
inline constexpr const char* kHelpFont = "data/common/fonts/courier_new_bold.ttf";
inline constexpr uint32_t kHelpFontSize = 18;

// What the overlay shows besides the fixed key lines.
struct HelpOverlayValues {
    int32_t cameraIndex = 0;
    float fovY = 0.0f;
    glm::vec3 position{0.0f};
    glm::vec3 viewDirection{0.0f};
    glm::vec3 boxMin{0.0f};
    glm::vec3 boxMax{0.0f};
    ViewerSwitches switches;
    bool mouseLocked = false;
    bool plainFiles = false;  // the model list cycles only in plain-file mode: its line only then
};

// 21 lines in plain-file mode, 20 otherwise.
int32_t helpLineCount(bool plainFiles);

// Line `index` (from 0, below helpLineCount) formatted into `line`, whose storage it reuses: the
// overlay is printed every frame without a heap string.
std::string_view helpLine(const HelpOverlayValues& values, int32_t index, fmt::memory_buffer& line);

// The first line's baseline, from the bottom of an area `height` pixels high: a margin of 1/100 of
// the height under the top edge, then the font's ascender (in pixels at the area's text scale).
float helpFirstBaseline(int32_t height, float ascenderPixels);

// The distance from one line's baseline to the next one's.
float helpLineStep(int32_t height);
