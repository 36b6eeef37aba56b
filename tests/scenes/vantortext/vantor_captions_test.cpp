// The quenby caption scene's choice of lines, their colours and the face size.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "scenes/vantortext/vantor_captions.h"

namespace {

// Fixes the caption scene's small decisions as values: which pair of lines a float selects, how a
// fade enters a colour, which whole face size a float gives, and the order of the tracks. The
// functions take plain numbers, so NaN, negative and huge inputs can be passed directly. Each has
// a defined result that later steps can use.
TEST(VantorCaptionsTest, TheCaptionTrackPicksAPairAtHalf) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, std::string> cases[] = {
        {0.0f, "quenby"}, {0.49f, "quenby"}, {-7.0f, "quenby"}, {nan, "quenby"},
        {0.5f, "droskel"}, {1.0f, "droskel"}, {1000.0f, "droskel"},
    };
    for (const auto& [value, first] : cases) EXPECT_EQ(vantor_caption_pair(value).first, first) << value;
    EXPECT_EQ(std::string(vantor_caption_pair(0.0f).second), "copper tide blue");
    EXPECT_EQ(std::string(vantor_caption_pair(0.5f).second).find(' '), std::string::npos);  // a one-word credit
}

TEST(VantorCaptionsTest, ALineColourIsPremultipliedByItsFade) {
    // The fade multiplies red, green and blue as well as becoming alpha: 1 x 0.5 = 0.5 in each lit
    // channel. At fade 0 the whole vector is zero.
    EXPECT_EQ(faded_caption_colour(1.0f, 0.0f, 1.0f, 0.5f), glm::vec4(0.5f, 0.0f, 0.5f, 0.5f));
    EXPECT_EQ(faded_caption_colour(1.0f, 1.0f, 1.0f, 0.0f), glm::vec4(0.0f));
}

TEST(VantorCaptionsTest, TheFaceSizeIsTheIntegerPartAndNothingBelowOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero covers NaN and anything below 1; at the other end 1e12 is held at 65535, the largest
    // 16-bit value.
    const std::pair<float, uint32_t> cases[] = {{64.9f, 64}, {64.0f, 64}, {1.0f, 1},       {0.9f, 0},
                                                {-3.0f, 0},  {nan, 0},    {1e12f, 65535}};
    for (const auto& [size, expected] : cases) EXPECT_EQ(caption_face_size(size), expected) << size;
}

TEST(VantorCaptionsTest, TheTracksOpenInTheCaptionOrder) {
    const std::vector<SceneTrack>& tracks = vantor_caption_tracks();
    ASSERT_EQ(tracks.size(), 15u);
    // The order matters because the defaults below are read by position: index 7 is textSize and
    // index 10 is textColG.
    const char* names[] = {"textScene", "textFade", "textFade2", "textY", "textX", "textY2", "textX2", "textSize",
                           "textScaleX", "textColR", "textColG", "textColB", "textColR2", "textColG2", "textColB2"};
    for (size_t i = 0; i < tracks.size(); ++i) EXPECT_EQ(tracks[i].name, names[i]);
    EXPECT_EQ(tracks[7].defaultValue, 64.0f);
    EXPECT_EQ(tracks[10].defaultValue, 0.0f);  // line 1 is magenta by default
}

}  // namespace
