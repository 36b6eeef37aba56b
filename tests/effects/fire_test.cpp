// The fire's mode presets.
#include <optional>

#include <gtest/gtest.h>

#include "effects/fire.h"

namespace {

using Effects::fire_preset;
using Effects::FirePreset;

TEST(FirePreset, ModesZeroToFourHaveTheirPresets) {
    // The third and fourth values of a preset are the size and samples multiplier that the pass
    // sends as uniforms.
    const struct {
        int32_t mode;
        FirePreset preset;
    } cases[] = {
        {0, {{0.0015f, 0.004f}, {0.0005f, 0.003f}, 3.0f, 1.05f}},
        {1, {{0.0015f, 0.0015f}, {0.0002f, 0.0025f}, 4.0f, 3.005f}},
        {2, {{0.0015f, 0.004f}, {0.0005f, 0.003f}, 4.0f, 1.05f}},
        {3, {{0.0015f, 0.004f}, {0.0002f, 0.0025f}, 4.0f, 3.05f}},
        {4, {{0.0015f, 0.004f}, {0.0005f, 0.003f}, 3.0f, 1.05f}},
    };
    for (const auto& test : cases) {
        // Comparing against a filled optional also fails when a mode has no preset, without
        // dereferencing an empty result.
        EXPECT_EQ(fire_preset(test.mode), std::optional<FirePreset>(test.preset)) << "mode " << test.mode;
    }
    EXPECT_EQ(fire_preset(0), fire_preset(4));
}

TEST(FirePreset, OtherModesHaveNone) {
    // -1 and 5 sit just outside the range 0 to 4, so a bound off by one at either end shows up
    // here.
    for (const int32_t mode : {-1, 5, 7, 1000}) {
        EXPECT_FALSE(fire_preset(mode).has_value()) << "mode " << mode;
    }
}

}  // namespace
