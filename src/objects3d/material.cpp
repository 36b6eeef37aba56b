/*
 * Makes a material from a preset by copying a name and base colour from a fixed table over the
 * member defaults.
 */
#include "objects3d/material.h"

#include <array>

namespace {

struct PresetLook {
    const char* name;
    glm::vec4 base_color;
};

// Indexed by MaterialPreset.
constexpr std::array<PresetLook, 6> kPresets{{
    {"DefaultRed", {0.67f, 0.12f, 0.12f, 1.0f}},
    {"DefaultGreen", {0.0f, 0.75f, 0.18f, 1.0f}},
    {"DefaultBlue", {0.0f, 0.45f, 0.63f, 1.0f}},
    {"DefaultYellow", {0.94f, 0.75f, 0.18f, 1.0f}},
    {"DefaultBlack", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"DefaultWhite", {1.0f, 1.0f, 1.0f, 1.0f}},
}};

}  // namespace

Material::Material(MaterialPreset preset) {
    const auto slot = static_cast<std::size_t>(preset);
    // Checked before the table is read: 5 is the last valid slot, and 6 or -1 returns early.
    if (static_cast<int32_t>(preset) < 0 || slot >= kPresets.size()) {
        return;
    }
    name = kPresets[slot].name;
    base_color = kPresets[slot].base_color;
}
