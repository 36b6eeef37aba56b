// Production 10's scenes without GL: drawings traced into train follow paths and star positions,
// the train step, the star twinkle, the caption pairs and their two coloured copies.
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/marlin23/drawing_trace.h"
#include "scenes/marlin23/marlin23.h"
#include "scenes/marlin23/marlin23text.h"
#include "util/text/text_layout.h"
#include "util/vectorengine/path.h"
#include "util/vectorengine/svg_reader.h"

namespace {

// Covers the parts of the train and caption scenes that work on plain data. An SVG text is read
// into paths, which traceFollowPaths lays on the floor as point lists, while starPositions does
// the same for single points. The beat then drives everything that moves: trainStep turns it into
// a whole step, stepTrains redraws only when that step changes, and starAlphas sets the
// brightness. The caption tests go from a scene value to a text pair, and from a style to the
// passes that print it.
TEST(DrawingTrace, EveryPathBecomesAFloorPathInItsOrder) {
    const Vectors::SvgDrawing drawing = Vectors::readSvgText(
        R"(<svg width="40" height="40"><path d="M 0 0 L 4 0 L 4 3"/><path d="M 10 10 L 12 10 L 12 14"/></svg>)",
        "two.svg", 1.0f);
    const std::vector<std::vector<glm::vec3>> paths = traceFollowPaths(drawing.paths, 0.5f);
    ASSERT_EQ(paths.size(), 2u);
    for (const auto& path : paths) {
        ASSERT_GE(path.size(), 3u);
        for (const glm::vec3& p : path) EXPECT_EQ(p.y, 0.0f);
    }
    // The drawing's y is the floor's depth; the first path starts at its first point.
    EXPECT_EQ(paths[0].front(), glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(paths[0].back().x, 4.0f, 1e-4f);
    EXPECT_NEAR(paths[0].back().z, 3.0f, 1e-4f);
    EXPECT_NEAR(paths[1].front().x, 10.0f, 1e-4f);
    EXPECT_NEAR(paths[1].front().z, 10.0f, 1e-4f);
}

// A rect is not turned into a path by the reader, so the drawing loads but yields an empty list.
TEST(DrawingTrace, ADrawingWithoutPathsTracesNothing) {
    const Vectors::SvgDrawing drawing = Vectors::readSvgText(R"(<svg width="4" height="4"><rect/></svg>)", "e.svg", 1.0f);
    EXPECT_TRUE(traceFollowPaths(drawing.paths, 0.1f).empty());
}

TEST(DrawingTrace, StarPointsAreScaledOntoTheFloor) {
    // x becomes 5x + 20 and the drawing's y becomes the depth 5y - 40, at a fixed height of -1:
    // (2, 3) gives 30 and -25.
    EXPECT_EQ(starPosition(glm::vec3(2.0f, 3.0f, 0.0f)), glm::vec3(30.0f, -1.0f, -25.0f));
    EXPECT_EQ(starPositions({glm::vec3(0.0f), glm::vec3(-4.0f, 8.0f, 0.0f)}),
              (std::vector<glm::vec3>{{20.0f, -1.0f, -40.0f}, {0.0f, -1.0f, 0.0f}}));
}

TEST(DrawingTrace, TrainsStepSixteenTimesPerBeat) {
    EXPECT_EQ(trainStep(1.0), 16);
    // 1.06 x 16 = 16.96 is cut to 16; the next step starts exactly at 17 / 16 = 1.0625.
    EXPECT_EQ(trainStep(1.06), 16);
    EXPECT_EQ(trainStep(1.0625), 17);
    EXPECT_EQ(trainStep(0.0), 0);
}

TEST(DrawingTrace, StarsTwinkleAQuarterTurnPerBeatAndNeverGoDark) {
    std::vector<float> alphas;
    starAlphas(4, 0.0, alphas);
    // Neighbouring stars are a quarter turn apart, so they alternate between the lowest value,
    // 0.2, and full brightness. One beat later each star has the value its right neighbour had.
    const std::vector<float> start{0.2f, 1.0f, 0.2f, 1.0f};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(alphas[i], start[i], 1e-5f) << i;
    starAlphas(4, 1.0, alphas);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(alphas[i], start[(i + 1) % 4], 1e-5f) << i;
    // The output vector is reused between calls, so a count of 0 must also clear the four old
    // values.
    starAlphas(0, 3.0, alphas);
    EXPECT_TRUE(alphas.empty());
}

TEST(Marlin23, ADrawingWithoutPathsStepsWithoutTrainsAndDrawsNoBoxes) {
    std::vector<Marlin23::Shape> shapes;
    SceneNode node("cube_flat-Cube", 1);
    Material material;
    // Three old colours are put in so that the test can see them removed: the colours must shrink
    // together with the matrices they belong to.
    material.instance_emission_colors.assign(3, glm::vec3(1.0f));
    // No beat from 0 on gives step -1, so the first call always counts as a new step.
    int32_t lastStep = -1;
    EXPECT_TRUE(Marlin23::stepTrains(shapes, node, material, 1.0, lastStep));
    EXPECT_EQ(lastStep, 16);
    EXPECT_TRUE(node.local_matrices.empty());
    EXPECT_TRUE(material.instance_emission_colors.empty());
    // The same step again renders nothing.
    EXPECT_FALSE(Marlin23::stepTrains(shapes, node, material, 1.06, lastStep));
    EXPECT_TRUE(Marlin23::stepTrains(shapes, node, material, 1.0625, lastStep));
}

TEST(Marlin23Text, TextScenePicksThePairByItsIntegerPart) {
    const struct {
        float scene;
        std::string first;
        std::string second;
    } cases[] = {
        {0.0f, "\"if you don't have anything new to say or show,", " you might as well leave\""},
        {0.9f, "\"if you don't have anything new to say or show,", " you might as well leave\""},
        {-0.5f, "\"if you don't have anything new to say or show,", " you might as well leave\""},
        {1.2f, "Brumvale", "at Marlin 2023"},
        {-1.0f, "Placeholder text", "is placeholding"},
        {3.0f, "Placeholder text", "is placeholding"},
    };
    // The fraction is cut towards zero, so -0.5 still picks pair 0, while -1 is outside the pairs
    // and gets the placeholder, just as 3 does.
    for (const auto& c : cases) {
        const auto [first, second] = marlinCaptionLines(c.scene);
        EXPECT_EQ(first, c.first) << c.scene;
        EXPECT_EQ(second, c.second) << c.scene;
    }
    const auto [handle, other] = marlinCaptionLines(2.0f);
    EXPECT_FALSE(handle.empty());
    EXPECT_FALSE(other.empty());
}

TEST(Marlin23Text, GreyCopyAtThePlaceAndTheColouredOneOverItOffsetRightAndUp) {
    // Hue, saturation and lightness: full saturation at lightness 0.5 is pure red (1, 0, 0), as
    // the coloured copy shows below.
    const glm::vec3 red{0.0f, 1.0f, 0.5f};
    // The last argument is the coloured copy's strength. At 0 that pass is dropped, leaving the
    // grey one with its alpha of 0.7.
    const auto alone = StyledTextPasses(marlinCaptionStyle(0.5f, 0.5f, 1.0f, red, 0.7f, 0.0f), 1280, 720);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NEAR(alone[0].color.r, 0.125f, 1e-5f);
    EXPECT_NEAR(alone[0].color.g, 0.125f, 1e-5f);
    EXPECT_EQ(alone[0].color.a, 0.7f);

    const auto both = StyledTextPasses(marlinCaptionStyle(0.5f, 0.5f, 1.0f, red, 1.0f, 1.0f), 1280, 720);
    ASSERT_EQ(both.size(), 2u);
    const TextPass& grey = both[0];
    const TextPass& coloured = both[1];  // printed after the grey copy, over it
    // The offset is 0.01 of the height on both axes, 720 x 0.01 = 7.2; taken from the width it
    // would be 12.8 across.
    EXPECT_NEAR(coloured.translation.x - grey.translation.x, 7.2f, 1e-3f);
    EXPECT_NEAR(coloured.translation.y - grey.translation.y, 7.2f, 1e-3f);
    EXPECT_NEAR(coloured.color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(coloured.color.g, 0.0f, 1e-5f);
    EXPECT_NEAR(grey.translation.x, 640.0f, 1e-3f);
}

}  // namespace
