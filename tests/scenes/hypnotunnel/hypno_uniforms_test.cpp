// The tunnel's uniforms from its tracks: scaled time and glow, degrees to radians, the view size.
#include <string>

#include <gtest/gtest.h>

#include "scenes/hypnotunnel/hypno_uniforms.h"
#include "util/music/music.h"
#include "util/music/music_test_support.h"

namespace {

// Gives hypno_uniforms known track values and checks the numbers it hands to the tunnel's program.
// The fixture writes the track files first; a test then opens the tracks, starts and updates the
// music, and only after that reads the uniforms. The projection test needs no music and so stands
// outside the fixture.
class HypnoUniformsTest : public music_test::MusicTest {
protected:
    // Every tunnel track from a file: the keyed ones with one key at row 0, the others empty.
    static void AddTracks(const std::vector<std::pair<std::string, float>>& keyed) {
        // The loop runs over the real track list, so a misspelt name in keyed is ignored without
        // an error and its track stays at the default.
        for (const SceneTrack& track : hypno_tracks()) {
            std::vector<SyncKey> keys;
            for (const auto& [name, value] : keyed) {
                if (name == track.name) keys.push_back(SyncKey{0, value, SyncKey::kStep});
            }
            add_track(track.name, keys);
        }
    }
};

TEST_F(HypnoUniformsTest, DefaultsLeaveTheTunnelStill) {
    AddTracks({});
    Music music;
    open_scene_tracks(music, hypno_tracks());
    music.start();
    music.update();
    const HypnoUniforms u = hypno_uniforms(music, 800, 450);
    EXPECT_EQ(u.resolution, glm::vec2(800.0f, 450.0f));
    EXPECT_EQ(u.time, 0.0f);
    EXPECT_FLOAT_EQ(u.glowStrength, 0.01f);
    EXPECT_EQ(u.numRings, 10.0f);
    EXPECT_EQ(u.spirality, glm::vec4(1.0f));
    EXPECT_EQ(u.shapes, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(u.colStart, glm::vec3(0.2f, 0.6f, 1.0f));
    EXPECT_EQ(u.scale, glm::vec2(1.0f));
}

TEST_F(HypnoUniformsTest, KeysAreScaledIntoTheProgramsUnits) {
    AddTracks({{"hypnoTime", 100.0f}, {"hypnoRotStart", 90.0f}, {"hypnoSpirality", 4.0f}, {"hypnoPosY", -0.25f}});
    Music music;
    open_scene_tracks(music, hypno_tracks());
    music.start();
    music.update();
    const HypnoUniforms u = hypno_uniforms(music, 64, 32);
    // The time track counts in hundredths, so 100 becomes 1. The 90 degrees below become about
    // half of pi.
    EXPECT_FLOAT_EQ(u.time, 1.0f);
    EXPECT_NEAR(u.rotate.x, 1.5707965f, 1e-6f);
    EXPECT_EQ(u.rotate.y, 0.0f);
    EXPECT_EQ(u.spirality.w, 4.0f);  // the overall amount comes last
    EXPECT_EQ(u.offset, glm::vec2(0.0f, -0.25f));
}

TEST(HypnoProjectionTest, MapsTheUnitSquareOntoTheView) {
    // Each axis maps as 2v - 1, so 0 goes to -1 and 1 to 1, and a quad with corners at 0 and 1
    // fills the view.
    const glm::mat4& projection = hypno_projection();
    EXPECT_EQ(projection * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec4(-1.0f, -1.0f, 0.0f, 1.0f));
    EXPECT_EQ(projection * glm::vec4(1.0f, 1.0f, 0.0f, 1.0f), glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
}

}  // namespace
