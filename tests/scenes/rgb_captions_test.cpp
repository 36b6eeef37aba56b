// The RGB caption scenes: how each picks its pair of lines, the line colours and the face size.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "scenes/rgb_captions.h"
#include "scenes/vantortext/vantortext.h"
#include "scenes/vh20text/vh20text.h"

namespace {

// Pins down the lookups behind two caption scenes: a track value selects a pair of text lines, a
// fade scales a line's colour, and a float gives the face size. The tests call these functions
// directly, without a scene or a GL context. This NaN compares false with every number, yet must
// still lead to a defined result.
const float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(RgbCaptionsTest, TheQuenbyCaptionTrackPicksAPairAtHalf) {
    // The expected lines are std::string, so they are compared by text and not by pointer. NaN
    // belongs with the low values, as it fails a test like value >= 0.5.
    const std::pair<float, std::string> cases[] = {
        {0.0f, "quenby"}, {0.49f, "quenby"}, {-7.0f, "quenby"}, {kNan, "quenby"},
        {0.5f, "droskel"}, {1.0f, "droskel"}, {1000.0f, "droskel"},
    };
    for (const auto& [value, first] : cases) EXPECT_EQ(vantor_caption_pair(value).first, first) << value;
    EXPECT_EQ(std::string(vantor_caption_pair(0.0f).second), "copper tide blue");
    EXPECT_EQ(std::string(vantor_caption_pair(0.5f).second).find(' '), std::string::npos);  // a one-word credit
}

TEST(RgbCaptionsTest, TheTrainCaptionTrackPicksAPairAtHalfAndAtOneAndAHalf) {
    // Taken from the function itself, so the low cases check that 0.49, -3 and NaN give the same
    // line as 0.
    const std::string credits = vh20_caption_pair(0.0f).first;
    const std::pair<float, std::string> cases[] = {
        {0.0f, credits}, {0.49f, credits}, {-3.0f, credits}, {kNan, credits},
        {0.5f, "additional graphics:"}, {1.49f, "additional graphics:"},
        {1.5f, "Brumvale Reclaim Line"}, {2.0f, "Brumvale Reclaim Line"}, {1e9f, "Brumvale Reclaim Line"},
    };
    for (const auto& [value, first] : cases) EXPECT_EQ(vh20_caption_pair(value).first, first) << value;
    EXPECT_EQ(std::string(vh20_caption_pair(1.5f).second), "Vindhaug 2020");
    // Three handles joined by " - ".
    const std::string graphics = vh20_caption_pair(1.0f).second;
    const size_t first = graphics.find(" - ");
    // Stops when the separator is missing: npos + 3 would wrap round to 2 and the next search
    // would start there.
    ASSERT_NE(first, std::string::npos);
    const size_t second = graphics.find(" - ", first + 3);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(graphics.find(" - ", second + 3), std::string::npos);
    // No caption holds a "%": they go to the printer as its format text.
    for (const float value : {0.0f, 1.0f, 2.0f}) {
        EXPECT_EQ(std::string(vh20_caption_pair(value).first).find('%'), std::string::npos);
        EXPECT_EQ(std::string(vh20_caption_pair(value).second).find('%'), std::string::npos);
    }
}

TEST(RgbCaptionsTest, ALineColourIsPremultipliedByItsFade) {
    EXPECT_EQ(faded_caption_colour(1.0f, 0.0f, 1.0f, 0.5f), glm::vec4(0.5f, 0.0f, 0.5f, 0.5f));
    EXPECT_EQ(faded_caption_colour(1.0f, 1.0f, 1.0f, 0.0f), glm::vec4(0.0f));
}

TEST(RgbCaptionsTest, TheFaceSizeIsTheIntegerPartAndNothingBelowOne) {
    // Limits have to come before the conversion, since casting NaN, -3 or 1e12 to uint32_t is
    // undefined in C++. The first two give 0, the last is held at 65535.
    const std::pair<float, uint32_t> cases[] = {{64.9f, 64}, {64.0f, 64}, {1.0f, 1},       {0.9f, 0},
                                                {-3.0f, 0},  {kNan, 0},   {1e12f, 65535}};
    for (const auto& [size, expected] : cases) EXPECT_EQ(caption_face_size(size), expected) << size;
}

TEST(RgbCaptionsTest, TheTracksOpenInTheCaptionOrder) {
    const std::vector<SceneTrack>& tracks = rgb_caption_tracks();
    // The loop below indexes names by the track count, so a different size must end the test
    // first.
    ASSERT_EQ(tracks.size(), 15u);
    const char* names[] = {"textScene", "textFade", "textFade2", "textY", "textX", "textY2", "textX2", "textSize",
                           "textScaleX", "textColR", "textColG", "textColB", "textColR2", "textColG2", "textColB2"};
    for (size_t i = 0; i < tracks.size(); ++i) EXPECT_EQ(tracks[i].name, names[i]);
    EXPECT_EQ(tracks[7].defaultValue, 64.0f);
    EXPECT_EQ(tracks[10].defaultValue, 0.0f);  // line 1 is magenta by default
}

}  // namespace
