/*
 * Checks how a list of track values, one per effect, becomes a chain of passes, without drawing
 * anything. postproc_run_order turns the values into the list positions of the effects that are
 * on. plan_postproc_chain takes the same kind of list with the number of buffers and gives each
 * pass an effect, a source buffer and an optional target, where no target means the window.
 */
#include "effects/postproc_chain.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using namespace Effects;

constexpr float kOff = -1.0f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Positions in the list: Dither 0, Fade 1, Blur 2, Radblur 3, Film 4, Kaleidoscope 5, K2 6, Lens 7,
// Subdiv 8, Noise 9, VHS 10.
std::vector<float> allOff() { return std::vector<float>(11, kOff); }

TEST(PostProcOrder, AscendingByValueTiesInListOrder) {
    const struct {
        const char* what;
        std::vector<std::pair<size_t, float>> set;
        std::vector<size_t> expected;
    } rows[] = {
        {"none", {}, {}},
        {"ties keep the list order", {{2, 0.0f}, {0, 0.0f}}, {0, 2}},
        {"lower value first", {{1, 0.5f}, {2, 0.25f}}, {2, 1}},
        {"NaN is off", {{10, kNaN}, {3, 1.0f}}, {3}},
        {"-0 is on and ties with 0 in list order", {{5, 0.0f}, {4, -0.0f}}, {4, 5}},
        {"-0 ties with 0 after an earlier 0", {{4, 0.0f}, {5, -0.0f}}, {4, 5}},
        {"just below 0 is off", {{1, -1e-7f}, {2, 3.0f}}, {2}},
        {"infinity runs last", {{0, std::numeric_limits<float>::infinity()}, {9, 1e30f}}, {9, 0}},
        {"all eleven, reversed values",
         {{0, 10}, {1, 9}, {2, 8}, {3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}, {8, 2}, {9, 1}, {10, 0}},
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"three-way tie among others", {{7, 2.0f}, {3, 1.0f}, {6, 2.0f}, {8, 2.0f}}, {3, 6, 7, 8}},
    };
    for (const auto& row : rows) {
        // A fresh list for every row, so nothing carries over. Values are stored by position, so
        // the order of the pairs in a row has no effect on how ties come out.
        std::vector<float> values = allOff();
        for (const auto& [position, value] : row.set) {
            values[position] = value;
        }
        EXPECT_EQ(postproc_run_order(values), row.expected) << row.what;
    }
}

TEST(PostProcChain, PingPongsBetweenBuffersOneAndTwoLastIntoTheWindow) {
    EXPECT_TRUE(plan_postproc_chain(allOff(), 3).empty());

    std::vector<float> one = allOff();
    // The lowest value that is on: 0 runs, anything below it does not.
    one[4] = 0.0f;
    const std::vector<PostProcPass> single = plan_postproc_chain(one, 3);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].effect, 4u);
    EXPECT_EQ(single[0].source, 1u);
    EXPECT_FALSE(single[0].target.has_value());

    std::vector<float> three = allOff();
    three[1] = 2.0f;
    three[2] = 1.0f;
    three[9] = 3.0f;
    const std::vector<PostProcPass> passes = plan_postproc_chain(three, 3);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].effect, 2u);
    EXPECT_EQ(passes[0].source, 1u);
    EXPECT_EQ(passes[0].target, std::optional<size_t>(2));
    EXPECT_EQ(passes[1].effect, 1u);
    EXPECT_EQ(passes[1].source, 2u);
    EXPECT_EQ(passes[1].target, std::optional<size_t>(1));
    EXPECT_EQ(passes[2].effect, 9u);
    EXPECT_EQ(passes[2].source, 1u);
    EXPECT_FALSE(passes[2].target.has_value());

    // Equal values keep the list order, so pass and effect numbers agree below.
    std::vector<float> all(11, 0.0f);
    const std::vector<PostProcPass> eleven = plan_postproc_chain(all, 3);
    ASSERT_EQ(eleven.size(), 11u);
    for (size_t index = 0; index < eleven.size(); ++index) {
        EXPECT_EQ(eleven[index].effect, index);
        EXPECT_EQ(eleven[index].source, index % 2 == 0 ? 1u : 2u);
        if (index + 1 < eleven.size()) {
            // An empty optional equals no number, so this also shows that every pass before the
            // last has a buffer as its target.
            EXPECT_EQ(eleven[index].target, eleven[index + 1].source);
        }
    }
    // Two buffers have only indices 0 and 1, while a chain of several passes needs index 2 as
    // well.
    EXPECT_THROW(plan_postproc_chain(all, 2), std::invalid_argument);
}

}  // namespace
