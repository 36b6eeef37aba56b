// Production 8's captions (the truncated caption track picks a pair, anything else the placeholder)
// and the spectrum planet's turn.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "scenes/tz22fftplanet/tz22fftplanet.h"
#include "scenes/tz22text/tz22_captions.h"

namespace {

// Compares caption pairs, caption tracks and the planet's rotation with fixed values, without
// opening a window. A caption goes from a float to a row number and from there to two strings, and
// a value with no row still gives a usable pair. The rotation tests recover the axis and the
// period from the matrix itself.
TEST(Tz22CaptionsTest, TheCaptionTrackIsTruncatedAndOutOfRangeGivesThePlaceholder) {
    const std::string placeholder = "Placeholder text";
    // Truncation goes toward zero, so -0.5 still lands on row 0 while -1.0 is outside the table.
    // 1e30 fits no integer type, so the range has to be settled before the value is converted to a
    // row.
    const std::pair<float, std::string> cases[] = {
        {0.0f, "Launch Facility"}, {-0.5f, "Launch Facility"}, {1.0f, "Interstellar Probe BSA-P1"},
        {3.0f, "Space Plankton Phenomena"}, {6.0f, "RS-8025"}, {7.99f, "Brumvale Skyward"},
        {-1.0f, placeholder}, {12.0f, placeholder}, {1e30f, placeholder},
    };
    for (const auto& [value, first] : cases) EXPECT_EQ(tz22_caption_pair(value).first, first) << value;
    EXPECT_EQ(std::string(tz22_caption_pair(4.9f).first), tz22_caption_pair(2.0f).first) << "rows 2 and 4: the planet";
    EXPECT_EQ(std::string(tz22_caption_pair(4.9f).second), "MIDI-class gas giant");
    EXPECT_EQ(std::string(tz22_caption_pair(12.0f).second), "is placeholding");
    EXPECT_EQ(std::string(tz22_caption_pair(11.0f).second), "mid to low tier at QUORL 2023");
    // The credits lines: four handles separated by single blanks, the same on rows 8 to 11.
    const std::string credits = tz22_caption_pair(8.0f).first;
    EXPECT_EQ(std::count(credits.begin(), credits.end(), ' '), 3);
    EXPECT_EQ(credits.find("  "), std::string::npos);
    EXPECT_EQ(std::string(tz22_caption_pair(10.0f).first), credits);
}

TEST(Tz22CaptionsTest, TracksOpenInOrderWithTheirDefaults) {
    const auto& tracks = tz22_caption_tracks();
    ASSERT_EQ(tracks.size(), 12u);
    EXPECT_EQ(tracks.front().name, "textScene");
    EXPECT_EQ(tracks[3].name, "textY");
    EXPECT_FLOAT_EQ(tracks[3].defaultValue, 0.12f);
    EXPECT_EQ(tracks.back().name, "textColL");
}

TEST(FftPlanetTest, TheRotationTurnsAboutTheTiltedAxisAndAFullTurnIsTheIdentity) {
    const glm::vec3 axis = glm::normalize(glm::vec3(0.1f, 0.9f, 0.3f));
    const glm::mat4 turned = fftPlanetRotation(1.0f);
    // An identity matrix would also keep the axis in place, so this check has to stand beside the
    // next one.
    EXPECT_NE(turned, glm::mat4(1.0f));
    // A rotation leaves its own axis unmoved, which identifies the axis without repeating the
    // matrix formula.
    const glm::vec3 kept(turned * glm::vec4(axis, 0.0f));
    EXPECT_NEAR(glm::length(kept - axis), 0.0f, 1e-6f);
    const glm::mat4 full = fftPlanetRotation(6.2831855f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(full[c][r], c == r ? 1.0f : 0.0f, 1e-6f);
    }
}

}  // namespace
