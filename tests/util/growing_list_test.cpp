// Lists that grow one element per frame find new storage a logarithmic number of times, and hold
// what was given; a watched list that takes more room in a frame says so in the log.
#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/captured_stdout.h"
#include "util/growing_list.h"
#include "util/log/first_use.h"

namespace {

TEST(GrowingList, GrowingByOneTakesNewStorageOnlyWhenItDoubles) {
    std::vector<int> source(1000);
    std::iota(source.begin(), source.end(), 0);
    std::vector<int> assigned;
    std::vector<int> resized;
    int assignedMoves = 0;
    int resizedMoves = 0;
    for (std::size_t size = 1; size <= source.size(); ++size) {
        const std::size_t assignedRoom = assigned.capacity();
        const std::size_t resizedRoom = resized.capacity();
        assign_growing(assigned, source.begin(), source.begin() + static_cast<std::ptrdiff_t>(size));
        resize_growing(resized, size);
        assignedMoves += assigned.capacity() != assignedRoom ? 1 : 0;
        resizedMoves += resized.capacity() != resizedRoom ? 1 : 0;
        ASSERT_EQ(assigned, std::vector<int>(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_EQ(resized.size(), size);
    }
    // Exact-size growth would take new storage 1000 times.
    EXPECT_LE(assignedMoves, 11);
    EXPECT_LE(resizedMoves, 11);

    // Shrinking keeps the room.
    const std::size_t room = assigned.capacity();
    assign_growing(assigned, source.begin(), source.begin() + 3);
    EXPECT_EQ(assigned, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(assigned.capacity(), room);
}

TEST(GrowingList, AWatchedListThatTakesMoreRoomInAFrameIsNamed) {
    std::vector<int> boxes;
    boxes.reserve(4);
    const std::string owner = "train";
    const auto fill = [&](std::size_t count) {
        const GrowthWatch watch(boxes, "boxes of", owner);
        boxes.assign(count, 1);
    };
    // While loading, growing says nothing: that room is made ahead.
    EXPECT_EQ(CapturedStdout([&] { fill(8); }), "");
    set_drawing_scene(12, 3);
    EXPECT_EQ(CapturedStdout([&] { fill(8); }), "");  // within its room
    const std::string grown = CapturedStdout([&] { fill(9); });
    EXPECT_NE(grown.find("Frame 12 grew: scene 3 list: boxes of train to " + std::to_string(boxes.capacity())),
              std::string::npos)
        << grown;
    set_drawing_scene(-1, -1);
}

}  // namespace
