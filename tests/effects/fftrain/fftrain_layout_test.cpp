// Where the spectrum train's boxes go: the history-row train, the follow path and its headings,
// and the level colours.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "effects/fftrain/fftrain_layout.h"
#include "util/color.h"
#include "support/vec_expect.h"

namespace {

using namespace Effects::fftrain;

// A quarter turn in radians, the unit of the follow path's headings. The turn in TrainPlacement is
// in degrees instead, hence the 90.0f in the tests below.
constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;

struct Box {
    glm::mat4 matrix;
    int32_t level;
};

// Records the boxes in the order in which the layout emits them; the tests index into that order.
// The callback from add() holds a pointer to this object, so the object must outlive it and stay
// in place.
struct Collected {
    std::vector<Box> boxes;
    AddBox add() {
        return [this](const glm::mat4& matrix, int32_t level) { boxes.push_back({matrix, level}); };
    }
};

// GLM stores matrices by column, and column 3 holds the translation.
glm::vec3 place(const Box& box) { return glm::vec3(box.matrix[3]); }

TEST(FFTrainLayout, RowStacksLevelsOverCentredBands) {
    Collected collected;
    // As the tests below show, the values are the x and z of the start, the rise per row, the turn
    // per step in degrees, whether the start moves, and the number of steps walked.
    const TrainPlacement still{0.0f, 0.0f, 0.0f, 0.0f, false, 0};
    // One row with two bands of heights 2 and 1. With a box size of 2 the bands are centred at x =
    // -1 and x = 1, and the second level of band 0 sits at y = 2.
    layout_train({{2, 1}}, BoxStyle{2.0f, 1.0f, true}, still, collected.add());
    ASSERT_EQ(collected.boxes.size(), 3u);
    expectNear(place(collected.boxes[0]), {-1.0f, 0.0f, 0.0f});
    expectNear(place(collected.boxes[1]), {-1.0f, 2.0f, 0.0f});
    expectNear(place(collected.boxes[2]), {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(collected.boxes[1].level, 1);

    Collected noFloor;
    // Without the floor, level 0 is left out: band 0 keeps its level 1 box and band 1, only one
    // level high, disappears.
    layout_train({{2, 1}}, BoxStyle{2.0f, 1.0f, false}, still, noFloor.add());
    ASSERT_EQ(noFloor.boxes.size(), 1u);
    EXPECT_EQ(noFloor.boxes[0].level, 1);
}

TEST(FFTrainLayout, ScaleAppliesToTheRowOriginsToo) {
    Collected collected;
    layout_train({{1}}, BoxStyle{2.0f, 0.5f, true}, TrainPlacement{4.0f, 10.0f, 0.0f, 0.0f, false, 0},
                 collected.add());
    ASSERT_EQ(collected.boxes.size(), 1u);
    // The start (4, 0, 10) is multiplied by the scale 0.5 along with the box.
    expectNear(place(collected.boxes[0]), {2.0f, 0.0f, 5.0f});
    EXPECT_NEAR(collected.boxes[0].matrix[0][0], 0.5f, 1e-6f);
}

TEST(FFTrainLayout, OlderRowsStepBackAndRiseAndTheMovingStartWalksForward) {
    Collected still;
    layout_train({{1}, {1}}, BoxStyle{2.0f, 1.0f, true}, TrainPlacement{0.0f, 10.0f, 0.5f, 0.0f, false, 0},
                 still.add());
    ASSERT_EQ(still.boxes.size(), 2u);
    // Row 1 stands one box size behind the start, at z = 10 - 2 = 8, and one rise of 0.5 higher.
    expectNear(place(still.boxes[1]), {0.0f, 0.5f, 8.0f});

    Collected moving;
    layout_train({{1}}, BoxStyle{2.0f, 1.0f, true}, TrainPlacement{0.0f, 10.0f, 0.5f, 0.0f, true, 3}, moving.add());
    // Three steps of one box size each: z = 10 + 3 * 2 = 16.
    expectNear(place(moving.boxes[0]), {0.0f, 0.0f, 16.0f});

    // A long piece: a million steps, each with a quarter turn, walk round a square back to the start.
    Collected circling;
    // Four steps close the square and 1000000 is a multiple of 4, so the train has to end at its
    // start; rounding errors must not build up over the steps.
    layout_train({{1}}, BoxStyle{2.0f, 1.0f, true}, TrainPlacement{0.0f, 10.0f, 0.5f, 90.0f, true, 1000000},
                 circling.add());
    expectNear(place(circling.boxes[0]), {0.0f, 0.0f, 10.0f});
}

TEST(FFTrainLayout, TurningTrainUndoesItsWalkRowByRow) {
    // One snapshot walked with a quarter turn, then the next row turns back and steps behind.
    Collected collected;
    layout_train({{1}, {1}}, BoxStyle{2.0f, 1.0f, true}, TrainPlacement{0.0f, 0.0f, 0.5f, 90.0f, true, 1},
                 collected.add());
    ASSERT_EQ(collected.boxes.size(), 2u);
    // One step carries row 0 from z = 0 to z = 2. Row 1 undoes that step and is back at z = 0,
    // raised by 0.5.
    expectNear(place(collected.boxes[0]), {0.0f, 0.0f, 2.0f});
    expectNear(place(collected.boxes[1]), {0.0f, 0.5f, 0.0f});
    // The second row's boxes are turned a quarter about Y: their x axis points along -z.
    expectNear(glm::vec3(collected.boxes[1].matrix[0]), {0.0f, 0.0f, -1.0f});
}

TEST(FFTrainFollowPath, RepeatedPointsCollapse) {
    std::vector<glm::vec3> points{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    // Only neighbouring repeats collapse. The second visit to (0, 0, 0) stays, because (1, 0, 0)
    // lies between.
    remove_repeated_points(points);
    EXPECT_EQ(points, (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}}));
}

TEST(FFTrainFollowPath, HeadingsFollowTheTangents) {
    // Headings count from +z towards +x: along +z is 0, along +x a quarter turn. At the corner (0,
    // 0, 2) of the third case the neighbours differ by (1, 0, 1), which gives half a quarter, and
    // the last point repeats the heading before it.
    const struct {
        std::vector<glm::vec3> points;
        std::vector<float> headings;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {kQuarter, kQuarter, kQuarter}},
        {{{0, 0, 0}, {-1, 0, 0}, {-2, 0, 0}}, {-kQuarter, -kQuarter, -kQuarter}},
        {{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 2}}, {0.0f, 0.0f, kQuarter / 2, kQuarter / 2}},
        // Straight up has no heading of its own: it keeps the one before (0 at the start).
        {{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}}, {0.0f, 0.0f, kQuarter, kQuarter}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}}, {kQuarter, kQuarter, kQuarter, kQuarter}},
    };
    for (const auto& test : cases) {
        const std::vector<float> headings = follow_headings(test.points);
        // A fatal check, since the loop below indexes both lists by the same position.
        ASSERT_EQ(headings.size(), test.headings.size());
        for (size_t point = 0; point < headings.size(); ++point) {
            EXPECT_NEAR(headings[point], test.headings[point], 1e-6f) << point;
        }
    }
    // Two points leave none with a neighbour on both sides, and the result is an empty list.
    EXPECT_TRUE(follow_headings({{0, 0, 0}, {1, 0, 0}}).empty());
}

TEST(FFTrainFollowPath, PointReachedByThePiece) {
    // 60 beats over 10 points.
    EXPECT_EQ(follow_point_index(0.0, 60.0, 60.0, 10), 0);
    // 30 of the 60 beats have passed, so half of the 10 points: index 5. Past the end the index
    // stops at the last point, 9.
    EXPECT_EQ(follow_point_index(30.0, 60.0, 60.0, 10), 5);
    EXPECT_EQ(follow_point_index(1000.0, 60.0, 60.0, 10), 9);
    // Before the start the index has to stay negative and not be clamped to 0, since layout_follow
    // draws nothing for a negative index.
    EXPECT_LT(follow_point_index(-7.0, 60.0, 60.0, 10), 0);
}

TEST(FFTrainFollowPath, BoxesStandAtThePointsTurnedByTheirHeadings) {
    const std::vector<glm::vec3> points{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    const std::vector<float> headings{kQuarter, kQuarter, kQuarter};
    const std::vector<std::vector<int32_t>> heights{{1, 1}, {2, 1}, {3, 1}};
    const BoxStyle style{2.0f, 0.5f, true};

    Collected still;
    // Each point up to index 1 shows its own row of heights, and point 2 is not reached yet. The
    // scale shrinks the boxes but not the path, so point 1 stays at x = 10, unlike the row origins
    // in layout_train.
    layout_follow(points, headings, heights, {}, 1, false, style, still.add());
    ASSERT_EQ(still.boxes.size(), 5u);  // point 1 (3 boxes), then point 0 (2)
    // Band 0 of two at x = -1, scaled by 0.5 and turned a quarter: 0.5 along +z from the point.
    expectNear(place(still.boxes[0]), {10.0f, 0.0f, 0.5f});
    expectNear(place(still.boxes[1]), {10.0f, 1.0f, 0.5f});
    expectNear(place(still.boxes[3]), {0.0f, 0.0f, 0.5f});

    Collected moving;
    // A moving train takes its heights from the history rows instead: one box from row 0 and two
    // from row 1. Rows 2 and 3 have no point left to stand on.
    layout_follow(points, headings, heights, {{1}, {2}, {3}, {4}}, 1, true, style, moving.add());
    ASSERT_EQ(moving.boxes.size(), 3u);  // point 1 shows row 0, point 0 row 1
    expectNear(place(moving.boxes[0]), {10.0f, 0.0f, 0.0f});
    // The upper box of point 0: level 1 times size 2 times scale 0.5 gives y = 1.
    expectNear(place(moving.boxes[2]), {0.0f, 1.0f, 0.0f});

    Collected before;
    layout_follow(points, headings, heights, {{1}}, -1, true, style, before.add());
    layout_follow(points, headings, heights, {{1}}, -1, false, style, before.add());
    EXPECT_TRUE(before.boxes.empty());
}

TEST(FFTrainColours, LevelsGoFromLowToHighOverTheRange) {
    const LevelColourSettings settings;
    const LevelColours colours = level_colours(14, settings);
    ASSERT_EQ(colours.base.size(), 14u);
    EXPECT_EQ(colours.base[0], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));  // base lightness 0
    // hsl_to_rgb takes the hue as a fraction of a full turn, here 225 / 360 = 0.625.
    const glm::vec3 low = hsl_to_rgb({225.0f / 360.0f, 1.0f, 0.16f});
    const glm::vec3 high = hsl_to_rgb({0.5f, 0.36f, 1.0f});
    EXPECT_EQ(colours.base[1], glm::vec4(low, 1.0f));
    EXPECT_EQ(colours.base[13], glm::vec4(high, 1.0f));
    // Emission is the base colour times 0.4, with alpha kept at 1.
    EXPECT_EQ(colours.emission[1], glm::vec4(low * 0.4f, 1.0f));
    // A count of zero or less gives empty tables and no error.
    EXPECT_TRUE(level_colours(0, settings).base.empty());
    EXPECT_TRUE(level_colours(-1, settings).base.empty());

    LevelColourSettings noRange;
    noRange.colorRange = 0.0f;
    // A range of 0 leaves no steps between low and high, and level 1 takes the high colour at
    // once.
    EXPECT_EQ(level_colours(2, noRange).base[1], glm::vec4(high, 1.0f));
}

}  // namespace
