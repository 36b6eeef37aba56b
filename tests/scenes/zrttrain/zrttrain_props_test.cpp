// The train scene's props, sprite column and text target without GL: where they stand, the
// sprite sequence and the typewriter.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "scenes/zrttrain/prop_layout.h"
#include "scenes/zrttrain/rasta_column.h"
#include "scenes/zrttrain/screen_text.h"
#include "scenes/zrttrain/zrttrain_text.h"

namespace {

// Verifies placement and typing rules by reading positions and angles back out of the matrices
// that the layout functions produce, so no GL context is needed. The column reports each copy
// through a callback, while the grid, row and light box fill a list owned by the caller. The
// typewriter turns a start line and a character count into the lines to show. Counts and selectors
// arrive as floats, so several tests pass fractions or NaN.
glm::vec3 origin(const glm::mat4& m) { return glm::vec3(m[3]); }
// A turn about x puts its cosine in m[1][1] and its sine in m[1][2]. atan2 folds the result into
// plus or minus pi, so the tests that compare angles need turns smaller than that.
float x_angle(const glm::mat4& m) { return std::atan2(m[1][2], m[1][1]); }

struct Placed {
    size_t sprite;
    glm::mat4 matrix;
};

// Gathers the callback's copies in the order they are reported, which lets a test address them by
// index.
std::vector<Placed> column(int32_t n, double yRange, double rotSpeed, double beat, glm::vec3 base = glm::vec3(0)) {
    std::vector<Placed> placed;
    rasta_column(n, base, yRange, rotSpeed, beat, [&](size_t sprite, const glm::mat4& m) {
        placed.push_back({sprite, m});
    });
    return placed;
}

TEST(SpriteColumnTest, TheFirstCopiesTakeTheirHeightsAndSpinsFromTheSequence) {
    const std::vector<Placed> placed = column(4, 20.0, 1.0, 1.0);
    ASSERT_EQ(placed.size(), 4u);
    const float heights[] = {1.234f, 4.93482f, 4.3372386f, 12.1034228f};
    const float spins[] = {-0.4180617f, -0.7232467f, -0.2512169f, -0.1646052f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(placed[i].sprite, i);
        EXPECT_NEAR(origin(placed[i].matrix).y, heights[i], 1e-4f) << i;
        EXPECT_NEAR(x_angle(placed[i].matrix), spins[i], 1e-5f) << i;
    }
    // The angle grows with the beat; the height stays.
    const std::vector<Placed> later = column(4, 20.0, 1.0, 2.0);
    // The spin is a rate times the beat: -0.418 at beat 1 becomes -0.836 at beat 2, still inside
    // the range x_angle can return.
    EXPECT_NEAR(x_angle(later[0].matrix), 2 * spins[0], 1e-5f);
    EXPECT_EQ(origin(later[3].matrix), origin(placed[3].matrix));
}

TEST(SpriteColumnTest, CopiesCycleThroughTheSpritesInsideTheColumn) {
    EXPECT_TRUE(column(0, 20.0, 1.0, 1.0).empty());
    EXPECT_TRUE(column(-5, 20.0, 1.0, 1.0).empty());
    const std::vector<Placed> five = column(5, 20.0, 1.0, 1.0);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[4].sprite, 0u);  // the giraffe twice
    const glm::vec3 base(3, -2, 7);
    for (const Placed& copy : column(256, 6.0, 0.5, 3.0, base)) {
        const glm::vec3 at = origin(copy.matrix);
        EXPECT_EQ(at.x, 3.0f);
        EXPECT_EQ(at.z, 7.0f);
        EXPECT_GE(at.y, -2.0f);
        // The range is half open: with a foot at -2 and a range of 6, a copy may stand at -2 but
        // not at 4.
        EXPECT_LT(at.y, 4.0f);
    }
    // A zero range or spin limit puts the copies on the foot, unturned, instead of at NaN.
    for (const Placed& copy : column(8, 0.0, 0.0, 3.0, base)) {
        EXPECT_EQ(origin(copy.matrix), base);
        EXPECT_EQ(x_angle(copy.matrix), 0.0f);
    }
}

TEST(PropLayoutTest, ClownsStandOnAGridCentredOnTheirTracks) {
    std::vector<glm::mat4> clowns;
    clown_grid(1.5f, 1.0f, 5.0f, {3.9f, 2.0f, 1.0f}, 0.1f, 0.0f, clowns);
    ASSERT_EQ(clowns.size(), 2u);
    // The fraction decides both the count and the centre. Steps 0 and 1 lie below 1.5, giving two
    // clowns, and the middle is (1.5 - 1) / 2 = 0.25 steps, so they stand -0.25 x 5 = -1.25 and
    // 0.75 x 5 = 3.75 from the track.
    EXPECT_NEAR(origin(clowns[0]).x, 3.9f - 1.25f, 1e-5f);
    EXPECT_NEAR(origin(clowns[1]).x, 3.9f + 3.75f, 1e-5f);
    EXPECT_EQ(origin(clowns[1]).y, 2.0f);
    EXPECT_EQ(origin(clowns[1]).z, 1.0f);
    for (const float none : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // The list still holds the previous grid here, so an empty result also shows that old
        // clowns are removed when the count is unusable.
        clown_grid(none, 3.0f, 5.0f, glm::vec3(0), 1.0f, 0.0f, clowns);
        EXPECT_TRUE(clowns.empty()) << none;
    }
    clown_grid(2.0f, 3.0f, 5.0f, glm::vec3(0), 1.0f, 0.0f, clowns);
    EXPECT_EQ(clowns.size(), 6u);
    // A runaway count stops at the copy limit.
    clown_grid(1e9f, 1e9f, 1.0f, glm::vec3(0), 1.0f, 0.0f, clowns);
    EXPECT_EQ(clowns.size(), 65536u);
}

TEST(PropLayoutTest, SignsStandInARowAlongZ) {
    std::vector<glm::mat4> signs;
    recycling_row(1.0f, 2.0f, 3.0f, 5.0f, signs);
    ASSERT_EQ(signs.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(origin(signs[k]), glm::vec3(1.0f, 0.0f, 2.0f + 5.0f * k));
    recycling_row(1.0f, 2.0f, 0.0f, 5.0f, signs);
    EXPECT_TRUE(signs.empty());
}

TEST(PropLayoutTest, TheLightBoxSurroundsTheLight) {
    std::vector<glm::mat4> cubes;
    const glm::vec3 light(5, 15, 15);
    light_box(light, 45.0f, 0.03f, 4.0f, cubes);
    ASSERT_EQ(cubes.size(), 6u);
    // The distance is a multiple of the cube scale: 0.03 x 4 = 0.12 from the light, whatever the
    // rotation.
    for (const glm::mat4& cube : cubes) EXPECT_NEAR(glm::length(origin(cube) - light), 0.12f, 1e-5f);
    // Cubes 0 and 1 are opposite each other, so their positions add up to twice the light's.
    EXPECT_NEAR(glm::length(origin(cubes[0]) + origin(cubes[1]) - 2.0f * light), 0.0f, 1e-5f);
}

TEST(PropLayoutTest, TheMonitorStandsOnItsHeightAndHops) {
    const glm::vec3 lo(-1, -0.5f, -0.6f);
    const glm::vec3 hi(0.6f, 0.5f, 0.6f);
    CrtPose pose;
    pose.base = {1, 2, 3};
    pose.scale = 2.0f;
    pose.hopHeight = 3.0f;
    const glm::vec3 resting = origin(crt_matrix(lo, hi, pose));
    EXPECT_NEAR(resting.x, 1.6f + 1.0f, 1e-5f);
    EXPECT_NEAR(resting.y, 2.0f + 1.0f, 1e-5f);  // its lowest point, scaled, on y = 2
    EXPECT_NEAR(resting.z, 1.2f + 3.0f, 1e-5f);
    pose.hop = 0.5f;
    // The hop is a phase from 0 to 1 with its peak at 0.5. The full hopHeight of 3 is added there,
    // not multiplied by the monitor's scale of 2.
    EXPECT_NEAR(origin(crt_matrix(lo, hi, pose)).y, resting.y + 3.0f, 1e-5f);
    pose.hop = 1.0f;
    EXPECT_NEAR(origin(crt_matrix(lo, hi, pose)).y, resting.y, 1e-5f);
    // Half a turn about x in radians puts it upside down.
    pose.hop = 0.0f;
    // At scale 1 the matrix entry read below is the plain cosine of the angle.
    pose.scale = 1.0f;
    pose.angles.x = 3.1416f;
    EXPECT_NEAR(crt_matrix(lo, hi, pose)[1][1], -1.0f, 1e-4f);
}

TEST(PropLayoutTest, TheScreenFacesTheMonitorsXAxisAndItsSourceFollowsTheTrack) {
    const glm::vec3 normal = glm::normalize(glm::vec3(crt_screen_orientation() * glm::vec4(0, 1, 0, 0)));
    EXPECT_NEAR(normal.x, -1.0f, 0.01f);
    // The track is truncated, so 0.5 is still None and 1.5 still Ascii. NaN has no integer value
    // and falls back to None.
    const std::pair<float, CrtScreenSource> cases[] = {
        {0.0f, CrtScreenSource::None}, {0.5f, CrtScreenSource::None}, {1.0f, CrtScreenSource::Ascii},
        {1.5f, CrtScreenSource::Ascii}, {2.0f, CrtScreenSource::Text},
        {std::numeric_limits<float>::quiet_NaN(), CrtScreenSource::None}};
    for (const auto& [value, source] : cases) EXPECT_EQ(crt_screen_source(value), source) << value;
}

TEST(ScreenTextTest, TheTypewriterCountsCharactersAcrossLines) {
    const std::vector<std::string> lines{"alpha", "beta", "", "gamma"};
    EXPECT_TRUE(typewriter(lines, 0, 0).empty());
    // Eight characters use up the five of "alpha" and leave three for "beta"; lines that get none
    // are left out.
    const std::vector<TypedLine> typed = typewriter(lines, 0, 5 + 3);
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[0].line, 0u);
    EXPECT_EQ(typed[0].chars, 5u);
    EXPECT_EQ(typed[1].line, 1u);
    EXPECT_EQ(typed[1].chars, 3u);
    EXPECT_EQ(typed[1].row, 1u);
    // From a later line on, past the end: every line whole, then nothing more.
    const std::vector<TypedLine> rest = typewriter(lines, 1.7f, 1000);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[2].line, 3u);
    EXPECT_EQ(rest[2].chars, 5u);
    EXPECT_TRUE(typewriter(lines, -1, 10).empty());
    EXPECT_TRUE(typewriter(lines, 4, 10).empty());
    EXPECT_TRUE(typewriter(lines, 0, std::numeric_limits<float>::quiet_NaN()).empty());
    // A kept list is cleared before it is filled.
    std::vector<TypedLine> kept = typewriter(lines, 0, 1000);
    typewriter(lines, 0, 5 + 3, kept);
    EXPECT_EQ(kept, typed);
    typewriter(lines, 0, 0, kept);
    EXPECT_TRUE(kept.empty());
}

TEST(ScreenTextTest, TheTargetTypesTwentyGreetings) {
    const ZrtTrainText text;
    ASSERT_EQ(text.lines().size(), 20u);
    for (const std::string& line : text.lines()) EXPECT_FALSE(line.empty());
}

TEST(ScreenTextTest, TheLaserIterationsAreTruncated) {
    EXPECT_EQ(laser_iterations(100.9f), 100.0f);
    // Truncation toward zero gives -2 where rounding down would give -3.
    EXPECT_EQ(laser_iterations(-2.5f), -2.0f);
    EXPECT_EQ(laser_iterations(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

}  // namespace
