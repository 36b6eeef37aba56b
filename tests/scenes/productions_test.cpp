// The productions table.
#include "scenes/productions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/scene.h"
#include "scenes/scene_classes.h"

namespace {

TEST(Productions, EveryProductionListsItsScenesInOrder) {
    EXPECT_EQ(production_scene_classes(0), std::vector<std::string>{"GLTF"});
    EXPECT_EQ(production_scene_classes(11), (std::vector<std::string>{"QUORL2025", "ImageDisplay", "Modulators"}));
    EXPECT_EQ(production_scene_classes(4), (std::vector<std::string>{"RtGlowShapes", "RtBoxes", "VantorText",
                                                                     "HypnoTunnel", "RtBalls"}));
    const std::vector<std::string>& launch = production_scene_classes(8);
    ASSERT_EQ(launch.size(), 10u);
    EXPECT_EQ(launch.front(), "Tz22text");
    EXPECT_EQ(launch[5], "GreetSpinner");
    EXPECT_EQ(launch.back(), "Tz22FftPlanet");
    for (const int32_t number : {3, 5, 6, 7, 9, 10, 12}) {
        EXPECT_FALSE(production_scene_classes(number).empty()) << number;
    }
}

TEST(Productions, NumbersOutsideTheTableNameNoProduction) {
    for (const int32_t number : {1, 2, 13, -1, 1000, INT32_MIN}) {
        EXPECT_TRUE(production_scene_classes(number).empty()) << number;
    }
}

TEST(Productions, AnUnknownClassNameMakesNoScene) {
    EXPECT_EQ(make_scene("NoSuchScene"), nullptr);
    EXPECT_EQ(make_scene(""), nullptr);
}

}  // namespace
