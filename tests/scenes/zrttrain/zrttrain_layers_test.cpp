// The train scene's pure parts: key sets and the key of a note, the bar field's layout, the fire
// cubes and their colour ramp, the ASCII layer's sprite window and viewport.
#include <cmath>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "scenes/zrttrain/zrttrain_ascii.h"
#include "scenes/zrttrain/zrttrain_bars.h"
#include "scenes/zrttrain/zrttrain_fire.h"
#include "scenes/zrttrain/zrttrain_keyboard.h"
#include "util/letterbox.h"

namespace {

// ---- keyboard ---------------------------------------------------------------------------------

TEST(ZrtTrainKeys, TheThreeSetsHoldEveryKeyOnceBySizeAndShape) {
    // 21 + 25 + 15 = 61 keys, numbered 0 to 60. The sizes alone would miss a key held twice while
    // another is absent, so the loop also counts the holders of each key.
    const KeySets sets = makeKeySets();
    EXPECT_EQ(sets.cefb.size(), 21u);
    EXPECT_EQ(sets.black.size(), 25u);
    EXPECT_EQ(sets.dga.size(), 15u);
    for (int32_t key = 0; key < kKeyboardKeys; ++key) {
        const int holders = static_cast<int>(sets.cefb.contains(key)) + static_cast<int>(sets.black.contains(key)) +
                            static_cast<int>(sets.dga.contains(key));
        EXPECT_EQ(holders, 1) << key;
    }
    EXPECT_TRUE(sets.cefb.contains(60));
    EXPECT_FALSE(sets.cefb.contains(61));
}

TEST(ZrtTrainKeys, AKeyMapsToItsListAndInstance) {
    const KeySets sets = makeKeySets();
    struct Case {
        int32_t key, list, instance;
    };
    // The instance is the key's rank within its own set: 13 follows 1, 3, 6, 8 and 10 among the
    // black keys, so it is instance 5. Key 60 belongs to the cefb set but gets list 3 to itself,
    // so it must be recognised before the set lookup decides.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 2, 0}, Case{4, 0, 1}, Case{6, 1, 2}, Case{7, 2, 1},
                          Case{13, 1, 5}, Case{59, 0, 19}, Case{60, 3, 0}}) {
        const KeySlot slot = keySetOf(sets, c.key);
        EXPECT_EQ(slot.list, c.list) << c.key;
        EXPECT_EQ(slot.instance, c.instance) << c.key;
    }
    // Every instance of a set is reached exactly once by the keys 0 to 59.
    std::set<std::pair<int32_t, int32_t>> slots;
    // With key 60 apart, the lists hold 20 + 25 + 15 = 60 instances. Sixty distinct slots from
    // sixty keys mean that no two keys share an instance.
    for (int32_t key = 0; key < 60; ++key) {
        const KeySlot slot = keySetOf(sets, key);
        slots.insert({slot.list, slot.instance});
    }
    EXPECT_EQ(slots.size(), 60u);
}

TEST(ZrtTrainKeys, KeysOutsideTheKeyboardThrowFromTheLookup) {
    const KeySets sets = makeKeySets();
    // 61 is the first number past the top key and -1 the first below the bottom one. A caller with
    // raw note numbers has to filter them before this lookup, as keyLights does in the next test.
    for (const int32_t key : {61, 200, -1, -48}) {
        EXPECT_THROW((void)keySetOf(sets, key), std::runtime_error) << key;
    }
}

TEST(ZrtTrainKeys, NoteRecordsLightTheirKeysAndSkipWhatTheKeyboardLacks) {
    const KeySets sets = makeKeySets();
    // MIDI 61 is key 13 (C sharp): black instance 5. 47 and 109 are off the keyboard; the last
    // record has no modulator value.
    const std::vector<KeyLight> lights = keyLights(sets, {61, 47, 109, 108, 48, 72}, {0.5f, 1.0f, 1.0f, 0.25f, 0.75f});
    // Values are matched to notes by their place in the input, not by their place in the result:
    // 108 is the fourth record and takes 0.25 although two records before it were dropped.
    ASSERT_EQ(lights.size(), 3u);
    EXPECT_EQ(lights[0].slot.list, 1);
    EXPECT_EQ(lights[0].slot.instance, 5);
    EXPECT_FLOAT_EQ(lights[0].value, 0.5f);
    EXPECT_EQ(lights[1].slot.list, 3);
    EXPECT_FLOAT_EQ(lights[1].value, 0.25f);
    EXPECT_EQ(lights[2].slot.list, 0);
    EXPECT_EQ(lights[2].slot.instance, 0);
    EXPECT_TRUE(keyLights(sets, {}, {}).empty());
    EXPECT_TRUE(keyLights(sets, {60, 62}, {}).empty());
    // A kept list is cleared before it is filled.
    std::vector<KeyLight> kept = lights;
    keyLights(sets, {60, 62}, {}, kept);
    EXPECT_TRUE(kept.empty());
}

TEST(ZrtTrainKeys, NumberedNamesArePaddedToTheirDigits) {
    EXPECT_EQ(makeNumberedNames("keyboard-Knob_", 3, 9, 11),
              (std::vector<std::string>{"keyboard-Knob_009", "keyboard-Knob_010", "keyboard-Knob_011"}));
    // The digit count is a minimum width, so 100 keeps its three digits when two are asked for.
    EXPECT_EQ(makeNumberedNames("Key_", 2, 100, 100), (std::vector<std::string>{"Key_100"}));
    EXPECT_TRUE(makeNumberedNames("Key_", 2, 5, 4).empty());
}

// ---- bar field -------------------------------------------------------------------------------

TEST(ZrtTrainBars, BandEdgesAreLogarithmicWithOneBandGuarded) {
    const std::vector<int32_t> ends = barBandEnds(16);
    ASSERT_EQ(ends.size(), 16u);
    EXPECT_EQ(ends.front(), 1);
    EXPECT_EQ(ends.back(), 1024);
    // Strictly rising ends leave no band without a bin, even at the low end where logarithmic
    // steps are narrower than one bin.
    for (size_t i = 1; i < ends.size(); ++i) EXPECT_GT(ends[i], ends[i - 1]) << i;
    // A single band has no second edge to spread towards, so a logarithmic step over bands - 1
    // would divide by zero; it ends at bin 1 instead.
    EXPECT_EQ(barBandEnds(1), std::vector<int32_t>{1});
    EXPECT_TRUE(barBandEnds(0).empty());
    EXPECT_EQ(barBandEnds(2), (std::vector<int32_t>{1, 1024}));
    // More bands than bins: one bin each, never past the spectrum.
    const std::vector<int32_t> many = barBandEnds(2000);
    // At one bin each, band 1023 already ends at 1024, and the remaining 976 bands repeat that
    // end.
    EXPECT_EQ(many[1023], 1024);
    EXPECT_EQ(many.back(), 1024);
}

TEST(ZrtTrainBars, TheFirstSnapshotTrailsTheCurrentOneByTheRows) {
    // The result is current - rows, held at 0 until more snapshots exist than rows: 65 - 64 = 1
    // and 100 - 64 = 36.
    EXPECT_EQ(barFirstSnapshot(0, 64), 0);
    EXPECT_EQ(barFirstSnapshot(64, 64), 0);
    EXPECT_EQ(barFirstSnapshot(65, 64), 1);
    EXPECT_EQ(barFirstSnapshot(100, 64), 36);
    EXPECT_EQ(barFirstSnapshot(-5, 64), 0);
}

// Owns the three parallel lists that one bar row fills. out refers to the lists beside it, so a
// copied Field would still append to the original's lists.
struct Field {
    std::vector<glm::mat4> matrices;
    std::vector<glm::vec4> colours;
    std::vector<glm::vec3> emissions;
    BarInstances out{matrices, colours, emissions};
};

TEST(ZrtTrainBars, ASilentRowStillStandsOneCubePerBand) {
    const BarFieldSettings settings;
    Field field;
    const Effects::fftrain::Spectrum silent{};
    appendBarRow(silent, 0, 10, barBandEnds(settings.bands), settings, field.out);
    ASSERT_EQ(field.matrices.size(), 16u);
    EXPECT_EQ(field.colours.size(), 16u);
    EXPECT_EQ(field.emissions.size(), 16u);
    // Band 0 sits at x = -7.5 pitches, row 0 of snapshot 10 at z = 10 pitches - 80, all times 0.1.
    const glm::vec4 origin = field.matrices[0] * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // Sixteen bands are centred by subtracting 7.5 from the band number. For band 0 this gives
    // -7.5 x 2.05 x 0.1 = -1.5375.
    EXPECT_NEAR(origin.x, -7.5f * 2.05f * 0.1f, 1e-5f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-6f);
    // The 80 is taken off before the scaling by 0.1: (20.5 - 80) x 0.1 = -5.95.
    EXPECT_NEAR(origin.z, (10.0f * 2.05f - 80.0f) * 0.1f, 1e-5f);
    // The bottom cube: low hue and saturation at the base lightness 0, black without glow.
    EXPECT_EQ(field.colours[0], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(ZrtTrainBars, ALoudBandStacksToTheCeilingAndOlderRowsFadeOut) {
    BarFieldSettings settings;
    settings.fallOff = 0.0f;  // fftrFallOff 100: only the newest row has a gain
    Effects::fftrain::Spectrum loud{};
    loud.fill(1.0f);
    Field newest;
    appendBarRow(loud, 0, 10, barBandEnds(1), settings, newest.out);
    // Level min(1 / 1.01 x 4 x 10, 8) = 8, top 1.025 + 8: five cubes, 2.05 apart.
    ASSERT_EQ(newest.matrices.size(), 5u);
    EXPECT_NEAR((newest.matrices[4] * glm::vec4(0, 0, 0, 1)).y, 4.0f * 2.05f * 0.1f, 1e-5f);
    EXPECT_NEAR(newest.emissions[1].x, newest.colours[1].x * 0.4f, 1e-6f);
    Field older;
    appendBarRow(loud, 3, 10, barBandEnds(1), settings, older.out);
    // Without gain the level is 0, but the bottom cube remains, so a faded row keeps its place in
    // the field.
    EXPECT_EQ(older.matrices.size(), 1u);
    // Not voxelized: one cyan cube lifted to the level.
    settings.voxelize = false;
    Field lifted;
    appendBarRow(loud, 0, 10, barBandEnds(1), settings, lifted.out);
    ASSERT_EQ(lifted.matrices.size(), 1u);
    // Here the level moves the cube instead of adding more: 8 x 0.1 = 0.8.
    EXPECT_NEAR((lifted.matrices[0] * glm::vec4(0, 0, 0, 1)).y, 0.8f, 1e-5f);
    EXPECT_EQ(lifted.emissions[0], glm::vec3(0.0f, 1.0f, 1.0f));
}

TEST(ZrtTrainBars, APitchOfZeroStopsAtTheTallestStack) {
    BarFieldSettings settings;
    // With no pitch the stacking height never advances towards the top, so a loop that tested
    // height alone would not end. The cap on levels stops it.
    settings.spacing = 0.0f;
    Field field;
    Effects::fftrain::Spectrum loud{};
    loud.fill(1.0f);
    appendBarRow(loud, 0, 1, barBandEnds(1), settings, field.out);
    EXPECT_EQ(field.matrices.size(), static_cast<size_t>(Effects::fftrain::kMaxBoxLevels));
}

// ---- fire ------------------------------------------------------------------------------------

TEST(ZrtTrainFire, TheRampRunsFromBlackThroughRedAndYellowToWhite) {
    struct Case {
        float x;
        glm::vec4 base;
        glm::vec3 emission;
    };
    // The glow switches on between 0.047 and 0.05; below that the cube is black. Negative and NaN
    // inputs take the same black end, so they can't leave the ramp.
    for (const Case& c : {Case{1.0f, {1, 1, 1, 1}, {1, 1, 1}}, Case{0.7f, {1, 1, 0.5f, 1}, {0.85f, 0.85f, 0.5f}},
                          Case{0.4f, {1, 1, 0, 1}, {0.7f, 0.7f, 0}}, Case{0.05f, {1, 0, 0, 1}, {0.3f, 0, 0}},
                          Case{0.047f, {0, 0, 0, 1}, {0, 0, 0}}, Case{0.0f, {0, 0, 0, 1}, {0, 0, 0}},
                          Case{-1.0f, {0, 0, 0, 1}, {0, 0, 0}}, Case{NAN, {0, 0, 0, 1}, {0, 0, 0}}}) {
        const RampColour colour = colourRampAt(c.x);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(colour.base[i], c.base[i], 1e-5f) << c.x;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(colour.emission[i], c.emission[i], 1e-5f) << c.x;
    }
    // Between red and yellow the green rises.
    EXPECT_GT(colourRampAt(0.3f).base.g, 0.5f);
    EXPECT_LT(colourRampAt(0.3f).base.g, 1.0f);
}

TEST(ZrtTrainFire, HotCellsSitOnTheGridAndColdOnesAddNothing) {
    FireIntensity heat{};
    FireLayout layout;
    // The layout scales its offset together with the grid, so dividing by the scale first makes
    // the two cancel and leaves a shift of exactly 10 world units.
    layout.offset = glm::vec3(10.0f, 0.0f, 0.0f) / layout.scale;
    std::vector<glm::mat4> matrices;
    std::vector<glm::vec4> colours;
    std::vector<glm::vec3> emissions;
    appendFireCubes(heat, layout, matrices, colours, emissions);
    EXPECT_TRUE(matrices.empty());

    heat[0][45] = 255;  // top row: n = 49
    // 12 / 255 is about 0.047, which the ramp above maps to black. Such a cell still gets a cube,
    // unlike a cell at 0.
    heat[10][40] = 12;  // nearly cold: black, no glow
    heat[49][3] = 255;  // the floor row is never shown
    appendFireCubes(heat, layout, matrices, colours, emissions);
    // The three lists grow together, one entry per cube, so an index means the same cube in each
    // of them.
    ASSERT_EQ(matrices.size(), 2u);
    ASSERT_EQ(colours.size(), 2u);
    // Column order: column 40 before column 45.
    EXPECT_EQ(colours[0], glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(emissions[0], glm::vec3(0.0f));
    EXPECT_EQ(colours[1], glm::vec4(1.0f));
    EXPECT_EQ(emissions[1], glm::vec3(1.0f));
    // The white cube on the plain grid, moved 10 units in x whatever the scale.
    const glm::vec4 white = matrices[1] * glm::vec4(0, 0, 0, 1);
    // Column 40 is the middle of the grid, so column 45 lies 5 cells out: 5 x 2.1 x 0.015 + 10 =
    // 10.1575.
    EXPECT_NEAR(white.x, (2.1f * 5.0f) * 0.015f + 10.0f, 1e-4f);
    EXPECT_NEAR(white.y, (49.0f * 2.1f - 1.0f) * 0.015f, 1e-4f);
    EXPECT_NEAR(white.z, 0.0f, 1e-5f);
}

// ---- ASCII layer -----------------------------------------------------------------------------

TEST(ZrtTrainAscii, TheSpriteWindowPansInsideTheSprite) {
    const SpriteWindow start = textSpriteWindow(0.0);
    EXPECT_EQ(start.column, 110);
    EXPECT_EQ(start.row, 30);
    // Beats before zero are included because a remainder or a cast can turn negative there and
    // push the window off the sprite. The uneven step samples many different phases of the pan.
    for (double beat = -50.0; beat < 200.0; beat += 0.37) {
        const SpriteWindow window = textSpriteWindow(beat);
        EXPECT_GE(window.column, 0);
        EXPECT_LE(window.column, 220);
        EXPECT_GE(window.row, 0);
        EXPECT_LE(window.row, 30);
    }
}

TEST(ZrtTrainAscii, TheViewportIsTheLargestCentredRectangleOfTheAspect) {
    // The height limits this one: 600 x 16 / 9 = 1066.67 is cut to 1066, and the margin is (1600 -
    // 1066) / 2 = 267.
    const Letterbox wide = fit_letterbox(1600, 600, 16.0f / 9.0f);
    EXPECT_EQ(wide.x, 267);
    EXPECT_EQ(wide.y, 0);
    EXPECT_EQ(wide.width, 1066);
    EXPECT_EQ(wide.height, 600);
    // Now the width limits: 800 x 9 / 16 = 450, which leaves (600 - 450) / 2 = 75 above and below.
    const Letterbox tall = fit_letterbox(800, 600, 16.0f / 9.0f);
    EXPECT_EQ(tall.x, 0);
    EXPECT_EQ(tall.y, 75);
    EXPECT_EQ(tall.width, 800);
    EXPECT_EQ(tall.height, 450);
}

}  // namespace
