// The box grid: layout, blending, box geometry and the track names of the two box grid scenes.
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "scenes/rtboxes/box_grid.h"
#include "scenes/rtboxes/box_grid_scene.h"

namespace {

// Checks the box grid from single values up to whole vertex lists. A count is rounded to whole
// boxes, a box's row and column give a blend between two sets of settings, and that blend decides
// its size, place and colour; append_box then writes the box as 24 vertices, with three floats
// each for position and four for colour. The tests follow the same path, reading vertices back by
// float offset, so the order of quads and corners matters to them.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

void ExpectVec(const glm::vec4& actual, const glm::vec4& expected) {
    ExpectVec(glm::vec3(actual), glm::vec3(expected));
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

TEST(BoxGridTest, DefaultTwoByTwoGridBlendsFromCornerToCorner) {
    const BoxGridSettings grid;
    struct Case {
        int32_t row, column;
        glm::vec3 size, centre;
        glm::vec4 colour;
    };
    // The blend is (row + column) / (rows + columns - 2), here 0, 0.5, 0.5 and 1, so the middle
    // boxes get sizes half-way between 1, 1, 10 and 5, 5, 50. The spacing blends as well: column 1
    // stands at x = 8 in row 0 but at x = 10 in row 1.
    const Case cases[] = {
        {0, 0, {1, 1, 10}, {0, 0, 0}, {0.2f, 0.2f, 0.5f, 0.5f}},
        {0, 1, {3, 3, 30}, {8, 0, 0}, {0.5f, 0.35f, 0.5f, 0.5f}},
        {1, 0, {3, 3, 30}, {0, 8, 0}, {0.5f, 0.35f, 0.5f, 0.5f}},
        {1, 1, {5, 5, 50}, {10, 10, 0}, {0.8f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        const GridBox box = box_grid_box(grid, c.row, c.column, 2, 2);
        ExpectVec(box.size, c.size);
        ExpectVec(box.centre, c.centre);
        ExpectVec(box.colour, c.colour);
    }
}

TEST(BoxGridTest, CountsRoundUpAndNothingCountsAsNone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Any part of a box counts as a whole one, so 2.2 gives 3 and 0.5 gives 1. Negative values and
    // NaN give 0, which leaves the grid empty.
    const std::pair<float, int32_t> cases[] = {{2.0f, 2}, {2.2f, 3}, {2.3f, 3}, {1.0f, 1}, {0.5f, 1},
                                               {0.0f, 0}, {-0.5f, 0}, {-3.0f, 0}, {nan, 0}};
    for (const auto& [count, expected] : cases) {
        EXPECT_EQ(box_grid_count(count), expected) << count;
    }
}

TEST(BoxGridTest, ASingleBoxKeepsTheFirstSettingInsteadOfDividingByZero) {
    // One row and one column make the divisor 1 + 1 - 2 = 0, and 0 / 0 would be NaN. The blend is
    // fixed at 0 instead, which selects the first settings.
    EXPECT_EQ(box_grid_blend(0, 0, 1, 1), 0.0f);
    BoxGridSettings grid;
    grid.widthCount = 1.0f;
    // Rounds up to 1, so this is still a grid of one box.
    grid.heightCount = 0.7f;
    std::vector<float> positions;
    std::vector<float> colours;
    build_box_grid(grid, positions, colours);
    ASSERT_EQ(positions.size(), 24u * 3u);
    ASSERT_EQ(colours.size(), 24u * 4u);
    // A NaN blend would spread into the size and centre, and from there into the vertices.
    for (const float value : positions) EXPECT_TRUE(std::isfinite(value));
    ExpectVec(glm::vec4(colours[0], colours[1], colours[2], colours[3]), grid.colour1);
    // The first corner of a 1 x 1 x 10 box at the origin.
    ExpectVec(glm::vec3(positions[0], positions[1], positions[2]), {-0.5f, -0.5f, -5.0f});
}

TEST(BoxGridTest, OneRowBlendsAlongItsColumns) {
    // Columns + rows - 2 = 3 for a 4 x 1 grid: the last column reaches the second setting.
    EXPECT_FLOAT_EQ(box_grid_blend(0, 3, 4, 1), 1.0f);
    // Column 1 is one of three steps. The arguments are row, column, column count, row count.
    EXPECT_FLOAT_EQ(box_grid_blend(0, 1, 4, 1), 1.0f / 3.0f);
}

TEST(BoxGridTest, BuildsTwentyFourVerticesPerBoxAndNothingForAnEmptyGrid) {
    std::vector<float> positions(99, 1.0f);
    std::vector<float> colours(7, 1.0f);
    positions.clear();
    colours.clear();
    BoxGridSettings grid;
    build_box_grid(grid, positions, colours);
    EXPECT_EQ(positions.size(), 4u * 24u * 3u);
    // Cross-multiplied check for one colour per position: 288 / 3 and 384 / 4 are both 96
    // vertices.
    EXPECT_EQ(colours.size() * 3, positions.size() * 4);

    // Emptied first, so anything found afterwards must have been added by the grid of zero width.
    positions.clear();
    colours.clear();
    grid.widthCount = 0.0f;
    build_box_grid(grid, positions, colours);
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(colours.empty());
}

TEST(BoxGridTest, ABoxIsSixQuadsAroundItsPlacementAndTheColourPassesUnconverted) {
    std::vector<float> positions{7.0f};  // earlier content stays in front
    std::vector<float> colours;
    const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};  // "H 1, S 0, L 0": drawn as red, not as an HSL colour
    // Half of the size is (1, 2, 3), so with the shift of 10 along x the box spans x 9 to 11, y -2
    // to 2 and z -3 to 3.
    append_box({2.0f, 4.0f, 6.0f}, red, glm::translate(glm::mat4(1.0f), {10.0f, 0.0f, 0.0f}), positions, colours);
    ASSERT_EQ(positions.size(), 1u + 24u * 3u);
    ASSERT_EQ(colours.size(), 24u * 4u);
    EXPECT_EQ(positions[0], 7.0f);
    // Quad 1 (bottom) starts at (-, -, -), quad 6 (top) ends at (+, +, -).
    ExpectVec(glm::vec3(positions[1], positions[2], positions[3]), {9.0f, -2.0f, -3.0f});
    // The last of the 24 vertices starts at 1 + 23 * 3 = 70, the 1 being the float that was there
    // before.
    ExpectVec(glm::vec3(positions[70], positions[71], positions[72]), {11.0f, 2.0f, -3.0f});
    for (size_t i = 0; i < colours.size(); i += 4) {
        ExpectVec(glm::vec4(colours[i], colours[i + 1], colours[i + 2], colours[i + 3]), red);
    }
}

TEST(BoxGridTest, NegativeSizesMirrorTheBox) {
    std::vector<float> positions;
    std::vector<float> colours;
    // Half of -2 is -1, so the corner at -x lands at (-1) * (-1) = 1.
    append_box({-2.0f, 2.0f, 2.0f}, glm::vec4(1.0f), glm::mat4(1.0f), positions, colours);
    EXPECT_FLOAT_EQ(positions[0], 1.0f);  // (-, -, -) lands on +x
}

TEST(BoxGridTest, EachSceneHasItsOwnPrefixWithTheSameDefaults) {
    const std::vector<SceneTrack> boxes = box_grid_tracks("rtbx");
    const std::vector<SceneTrack> quenby = box_grid_tracks("pfx1");
    ASSERT_EQ(boxes.size(), 18u);
    ASSERT_EQ(quenby.size(), 18u);
    EXPECT_EQ(boxes.front().name, "rtbxCol1H");
    EXPECT_EQ(quenby.back().name, "pfx1HeightCount");
    // The depth of the first settings; its default 10 is the z size of box (0, 0) in the default
    // grid.
    EXPECT_EQ(boxes[10].name, "rtbxDepth1");
    EXPECT_EQ(boxes[10].defaultValue, 10.0f);
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].defaultValue, quenby[i].defaultValue);
}

}  // namespace
