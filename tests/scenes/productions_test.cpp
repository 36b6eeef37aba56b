// The productions table.
#include "scenes/productions.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scenes/scene.h"
#include "scenes/scene_classes.h"

namespace {

// Compares production_scene_classes with a written-out table, then tries numbers and class names
// that do not exist. Neither lookup fails loudly: an unknown number gives an empty list and an
// unknown name gives make_scene's null pointer, so a caller has to test the result.
TEST(Productions, EveryProductionListsItsScenesInOrder) {
    // The whole table: the index of a class in its row is the number the ActiveScene tracks use.
    const std::vector<std::pair<int32_t, std::vector<std::string>>> table = {
        {0, {"GLTF"}},
        {3, {"RtGlowShapes", "RtBoxes", "VantorText"}},
        {4, {"RtGlowShapes", "RtBoxes", "VantorText", "HypnoTunnel", "RtBalls"}},
        {5, {"Quenby22", "RtGlowShapes", "RtBoxes", "Oscilloscope", "Modulators"}},
        {6, {"CubeFormers"}},
        {7, {"ZRTTrain", "ImageDisplay", "VH20Text"}},
        {8,
         {"Tz22text", "Tz22NewLaunch", "Tz22KnarrSeparation", "Tz22PlanetRibbons", "Tz22StarSystem", "GreetSpinner",
          "Tz22SpacePlankton", "Tz22Probe5Solo", "Tz22Earth", "Tz22FftPlanet"}},
        {9, {"GlowBlobs", "GlowText"}},
        {10, {"Marlin23", "Marlin23Text"}},
        {11, {"QUORL2025", "ImageDisplay", "Modulators"}},
        {12, {"PELKO_Intro", "PELKO_The_Race", "PELKO_Greetings"}},
    };
    // The vectors are compared in order, so swapping two classes fails too. A class has no fixed
    // index: Modulators is 4 in production 5 but 2 in production 11.
    for (const auto& [number, classes] : table) {
        EXPECT_EQ(production_scene_classes(number), classes) << "production " << number;
    }
}

TEST(Productions, NumbersOutsideTheTableNameNoProduction) {
    // 1 and 2 fall in the gap between productions 0 and 3, and 13 is just past the last, so a
    // number is not a position in the table.
    for (const int32_t number : {1, 2, 13, -1, 1000, INT32_MIN}) {
        EXPECT_TRUE(production_scene_classes(number).empty()) << number;
    }
}

TEST(Productions, AnUnknownClassNameMakesNoScene) {
    EXPECT_EQ(make_scene("NoSuchScene"), nullptr);
    EXPECT_EQ(make_scene(""), nullptr);
}

}  // namespace
