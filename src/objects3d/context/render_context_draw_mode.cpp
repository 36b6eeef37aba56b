/*
 * Turns a pass value into text by using its number as the index into one name table; the two
 * lookups differ in what they accept, as one throws on a bad value and the other returns a fixed
 * word.
 */
#include "objects3d/context/render_context_draw_mode.h"

#include <array>
#include <stdexcept>

namespace {

// Entries follow the numeric order of the enum, so a new pass needs its name at the same position.
constexpr std::array<const char*, 7> kModeNames{"Normal",         "ShadowAmbient", "ShadowDepthWrite",
                                                "ShadowLighting", "Glow",          "Lighting",
                                                "MAX"};

int32_t modeIndex(RenderContextDrawMode mode) { return static_cast<int32_t>(mode); }

}  // namespace

std::string GetRenderContextDrawModeString(RenderContextDrawMode mode) {
    const int32_t index = modeIndex(mode);
    if (index < 0 || index > modeIndex(RenderContextDrawMode::MAX)) {
        throw std::runtime_error("GetRenderContextDrawModeString logic error");
    }
    return kModeNames[static_cast<std::size_t>(index)];
}

std::string GetRenderContextDrawModeQualifiedString(RenderContextDrawMode mode) {
    const int32_t index = modeIndex(mode);
    // Here MAX (6) is refused, while the plain lookup above accepts it.
    if (index < 0 || index >= modeIndex(RenderContextDrawMode::MAX)) {
        return "INVALID";
    }
    return std::string("RenderContextDrawMode::") + kModeNames[static_cast<std::size_t>(index)];
}
