/*
 * Feeds value ranges to face_sizes_reached and compares the ascending whole sizes that come back,
 * with repeats merged, values held between 1 and 65535 and the list cut to a requested length.
 */
#include "scenes/face_sizes.h"

#include <gtest/gtest.h>

namespace {

using Span = Music::ValueRange;

TEST(FaceSizes, EveryWholeSizeTheSpansReachOnceAscending) {
    const struct {
        const char* name;
        std::vector<Span> spans;
        // The limit applies to the merged, sorted sizes and not to the spans in their given order:
        // 30, 10 to 12 and 20 with a limit of 4 give 10, 11, 12, 20, so the 30 named first is
        // dropped.
        std::size_t most;
        std::vector<uint32_t> sizes;
    } cases[] = {
        {"one step key", {{110.0f, 110.0f}}, 32, {110}},
        {"step keys, repeated", {{96.0f, 96.0f}, {48.0f, 48.0f}, {96.0f, 96.0f}}, 32, {48, 96}},
        {"fractions are cut to the whole size", {{47.9f, 47.9f}, {72.5f, 72.5f}}, 32, {47, 72}},
        {"an interpolated span reaches every size between", {{20.5f, 24.0f}, {22.0f, 22.0f}}, 32, {20, 21, 22, 23, 24}},
        {"below 1 is size 1", {{-5.0f, 0.0f}, {0.5f, 2.0f}}, 32, {1, 2}},
        {"past the largest size", {{1.0e9f, 1.0e9f}}, 32, {65535}},
        {"no more than asked, the lowest", {{10.0f, 1000.0f}}, 4, {10, 11, 12, 13}},
        {"no more than asked over all spans", {{30.0f, 30.0f}, {10.0f, 12.0f}, {20.0f, 20.0f}}, 4, {10, 11, 12, 20}},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(face_sizes_reached(entry.spans, entry.most), entry.sizes) << entry.name;
    }
}

}  // namespace
