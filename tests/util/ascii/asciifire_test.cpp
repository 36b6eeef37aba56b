/*
 * Checks the fire effect piece by piece and then as a whole. A clock turns elapsed time into a
 * number of steps; the seeding clears and lights cells of the floor row, 99, and the cooling moves
 * heat up by averaging neighbours in place. Drawing then sums blocks of heat into one intensity
 * per text cell and picks a character and colour from it. AsciiFire joins these in updateAt, while
 * the tests of the single pieces pass their own clock, heat field and random source to get exact
 * results.
 */
#include "util/ascii/asciifire.h"

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "platform/random/random.h"
#include "util/ascii/step_clock.h"

namespace {

TEST(FireClock, OneStepAtOnceThenEverySixteenMillisecondsAtMostFive) {
    StepClock clock;
    // An unstarted clock gives one step at once and sets its base one step ahead, to 1000 + 16. A
    // step is due as soon as the time reaches the base, so 1016 counts and 1010 does not.
    EXPECT_EQ(takeFireSteps(clock, 1000), 1);
    EXPECT_EQ(clock.base, 1016u);
    EXPECT_EQ(takeFireSteps(clock, 1010), 0);
    EXPECT_EQ(takeFireSteps(clock, 1016), 1);
    EXPECT_EQ(takeFireSteps(clock, 1064), 3);  // base 1032, 1048, 1064 due
    EXPECT_EQ(clock.base, 1080u);
    // From base 1080, 13 steps would be due by 1280. Only five are given and the base jumps to the
    // current time, which is why asking again at 1280 gives one more.
    EXPECT_EQ(takeFireSteps(clock, 1280), 5);  // 200 ms behind: five steps, the rest dropped
    EXPECT_EQ(clock.base, 1280u);
    EXPECT_EQ(takeFireSteps(clock, 1280), 1);
    StepClock wrapping{true, 0xFFFFFFF8u};
    // The time is 24 ms past the base although its number is smaller: steps fall due at 0xFFFFFFF8
    // and 0x8, and the next one at 0x18 is still ahead.
    EXPECT_EQ(takeFireSteps(wrapping, 0x10u), 2);
}

TEST(FireDecay, MovesTowardsItsTargetOneSpeedAtATime) {
    // A positive speed lowers the decay while it is above the target, and a negative speed raises
    // it while it is below. A value already on the far side stays as it is instead of being pulled
    // back.
    EXPECT_DOUBLE_EQ(moveFireDecay(0.5, 0.25, 0.002), 0.498);
    EXPECT_DOUBLE_EQ(moveFireDecay(0.25, 0.25, 0.002), 0.25);
    EXPECT_DOUBLE_EQ(moveFireDecay(0.2, 0.25, 0.002), 0.2);
    EXPECT_DOUBLE_EQ(moveFireDecay(0.2, 0.25, -0.01), 0.21);
    EXPECT_DOUBLE_EQ(moveFireDecay(0.3, 0.25, -0.01), 0.3);
    EXPECT_DOUBLE_EQ(moveFireDecay(0.2, 0.25, 0.0), 0.2);
}

TEST(FireCooling, MeansOfTheBlockAroundTheCellBelowInPlace) {
    FireHeat heat{};
    heat[99][0] = 240;  // floor corner
    heat[99][100] = 80;
    // Rows are handled from the top down and columns from left to right, each result going into
    // the row above the block's centre. Row 97 is therefore worked out from the old row 98, while
    // later cells of a row see the new values to their left.
    coolAndRiseFire(heat, 0.0);
    EXPECT_EQ(heat[97][0], 240 / 5);  // block around (98, 0): left edge, 5 cells, one of them 240
    EXPECT_EQ(heat[97][1], (48 + 240) / 8);  // 8 cells, the new (97, 0) among them
    EXPECT_EQ(heat[98][0], 0);        // block around (99, 0) leaves (99, 0) itself out
    EXPECT_EQ(heat[98][1], 240 / 5);  // floor row: 5 cells
    EXPECT_EQ(heat[98][2], 48 / 5);   // its left neighbour in row 98 already holds its new value
    EXPECT_EQ(heat[98][99], 80 / 5);
    // The new 16 at (98, 99) is the only heat in this block: the 80 at (99, 100) is its centre and
    // does not count, so the result is 16 / 5 = 3.
    EXPECT_EQ(heat[98][100], 16 / 5);
    EXPECT_EQ(heat[99][0], 240);  // the floor itself is never smoothed

    FireHeat floor{};
    floor[99].fill(200);
    coolAndRiseFire(floor, 0.5);
    EXPECT_EQ(floor[98][0], static_cast<int>(200 / 3.5));  // the ends of the floor row see 3 cells
    // The left neighbour was just set to 57, and two floor cells add 400: 457 / 5.5 = 83 after
    // truncation.
    EXPECT_EQ(floor[98][1], static_cast<int>((57 + 400) / 5.5));
    EXPECT_EQ(floor[98][239], static_cast<int>((floor[98][238] + 200) / 3.5));
}

// The step as defined, cell by cell: the mean of the block around the cell below, written in place.
void coolAndRiseSlowly(FireHeat& heat, double decay) {
    for (int32_t j = 1; j < kFireHeight; ++j) {
        for (int32_t k = 0; k < kFireWidth; ++k) {
            int32_t sum = 0;
            int32_t count = 0;
            for (int32_t row = j - 1; row <= std::min(j + 1, kFireHeight - 1); ++row) {
                for (int32_t column = std::max(k - 1, 0); column <= std::min(k + 1, kFireWidth - 1); ++column) {
                    if (row == j && column == k) continue;
                    sum += heat[static_cast<size_t>(row)][static_cast<size_t>(column)];
                    ++count;
                }
            }
            const double mean = static_cast<double>(sum) / (static_cast<double>(count) + decay);
            // A divisor of zero gives infinity or NaN, which becomes 0. Other means keep their low
            // byte: 510 becomes 254, and -300 leaves -44, which wraps to 212. The reduction comes
            // before the cast because converting an out-of-range double to an integer is
            // undefined.
            const double low = std::isfinite(mean) ? std::fmod(std::trunc(mean), 256.0) : 0.0;
            heat[static_cast<size_t>(j - 1)][static_cast<size_t>(k)] = static_cast<uint8_t>(low < 0.0 ? low + 256.0 : low);
        }
    }
}

TEST(FireCooling, EveryDecayGivesTheBlockMeansCellByCell) {
    // The values -3, -5 and -8 make the divisor zero for blocks of 3, 5 and 8 cells. With -2.5 a
    // 3-cell block divides by 0.5, so its mean can reach 765 / 0.5 = 1530 and must be reduced to a
    // byte.
    const double decays[] = {0.5,   0.25, 0.0,   0.002, -0.999, -2.5, -3.0, -5.0, -8.0, -7.9999999,
                             -1e-9, 7.3,  1e300, -1e300, 1e-300, std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed gives the same heat fields on every run.
    std::mt19937 random(11);
    for (const double decay : decays) {
        FireHeat heat;
        for (auto& row : heat) {
            for (uint8_t& cell : row) cell = static_cast<uint8_t>(random() % 3 == 0 ? 255 : random() % 256);
        }
        FireHeat expected = heat;
        coolAndRiseFire(heat, decay);
        coolAndRiseSlowly(expected, decay);
        EXPECT_EQ(heat, expected) << decay;
    }
}

TEST(FireCooling, DecayThatEmptiesTheDivisorGivesZeroNotACrash) {
    FireHeat heat{};
    heat[99].fill(255);
    // In the row above the floor, inner blocks have 5 cells and the end blocks 3, so these decays
    // give divisors of exactly zero. Only finishing is checked here, not the heat.
    coolAndRiseFire(heat, -5.0);
    coolAndRiseFire(heat, -3.0);
    coolAndRiseFire(heat, -1e300);
    SUCCEED();
}

TEST(FireSeeding, ColumnsStayInsideTheField) {
    EXPECT_EQ(fireColumn(0), 0);
    EXPECT_EQ(fireColumn(32767), 239);
    EXPECT_EQ(fireColumn(16384), 16384 * 239 / 32767);
    // 2^30 * 239 does not fit in 32 bits, yet the result must still be the last column; negative
    // draws end at column 0.
    EXPECT_EQ(fireColumn(1 << 30), 239);
    EXPECT_EQ(fireColumn(-5), 0);
}

// Counts the calls of drawSequence and also selects its next value, so it must be reset before
// each seeding.
int g_draws = 0;
int drawSequence() {
    const int values[] = {0, 32767, 100, 16384};  // three clears, one light
    return values[g_draws++ % 4];
}

TEST(FireSeeding, ClearsThreeAndLightsOneUnlessStopped) {
    FireHeat heat{};
    heat[99].fill(7);
    g_draws = 0;
    // Two seeds take four draws each. The draws 0, 32767 and 100 clear columns 0, 239 and again 0,
    // as 100 * 239 / 32767 rounds down to 0; 16384 lights column 119.
    seedFireFloor(heat, 2, 0, drawSequence);
    EXPECT_EQ(g_draws, 8);
    EXPECT_EQ(heat[99][0], 0);
    EXPECT_EQ(heat[99][239], 0);
    EXPECT_EQ(heat[99][fireColumn(100)], 0);
    EXPECT_EQ(heat[99][fireColumn(16384)], 255);
    EXPECT_EQ(heat[99][50], 7);

    heat[99].fill(7);
    g_draws = 0;
    seedFireFloor(heat, 1, 1, drawSequence);
    // With the stop flag set, the lighting draw is not made at all, so column 119 keeps its 7.
    EXPECT_EQ(g_draws, 3);
    EXPECT_EQ(heat[99][fireColumn(16384)], 7);
    EXPECT_EQ(heat[99][239], 0);
}

TEST(FireDrawing, ValuesBecomeRampColoursAndCharacters) {
    FireHeat heat{};
    AsciiCells cells;
    cells.chars.fill(1);
    FireIntensity intensity{};
    const FireRamp ramp = AsciiFire(&cells).ramp;
    EXPECT_EQ(ramp[0], 0x00);
    EXPECT_EQ(ramp[1], 0x04);
    EXPECT_EQ(ramp[6], 0x0C);
    EXPECT_EQ(ramp[7], 0x0E);
    EXPECT_EQ(ramp[24], 0x0F);

    drawFire(heat, ramp, intensity, cells);
    for (const uint8_t c : cells.chars) {
        ASSERT_EQ(c, 1);  // zero heat leaves every cell as it was
    }

    // Cell (1, 0) covers heat rows 0-1, columns 3-5: six cells of 50 give v = 100.
    for (size_t row = 0; row < 2; ++row) {
        for (size_t column = 3; column < 6; ++column) heat[row][column] = 50;
    }
    // Cell (2, 0): v = 255 (ramp index 0 again: not drawn). Cell (3, 0): v = 9, not drawn.
    for (size_t row = 0; row < 2; ++row) {
        for (size_t column = 6; column < 9; ++column) heat[row][column] = 255;
    }
    // The block's sum of 27 gives 27 / 3 = 9.
    heat[0][9] = 27;
    drawFire(heat, ramp, intensity, cells);
    EXPECT_EQ(intensity[0][1], 100);
    // The character is 100 / 4 + 136 = 161.
    EXPECT_EQ(cells.chars[AsciiCells::index(1, 0)], 100 / 4 + 136);
    EXPECT_EQ(cells.foreground[AsciiCells::index(1, 0)], 14);
    EXPECT_EQ(cells.background[AsciiCells::index(1, 0)], 0);
    EXPECT_EQ(intensity[0][2], 254);  // 1530 / 3 = 510, low byte 254
    EXPECT_EQ(cells.chars[AsciiCells::index(2, 0)], 1);
    EXPECT_EQ(intensity[0][3], 9);
    EXPECT_EQ(cells.chars[AsciiCells::index(3, 0)], 1);
}

TEST(AsciiFire, UpdateRunsStepsAndKeepsTheFloorBurning) {
    AsciiCells cells;
    AsciiFire fire(&cells);
    EXPECT_EQ(fire.seedCount, 25);
    EXPECT_EQ(fire.decay, 0.5);
    const uint32_t start = effectMilliseconds();
    for (uint32_t t = 0; t < 60; ++t) {
        // Calls lie one step length apart, so the fire keeps up without reaching the limit of five
        // steps.
        fire.updateAt(start + 16 * t);
    }
    int lit = 0;
    for (const uint8_t value : fire.heat[99]) lit += value == 255 ? 1 : 0;
    EXPECT_GT(lit, 0);
    EXPECT_LT(fire.decay, 0.5);
    int drawn = 0;
    // Drawn characters run from 136 to 136 + 255 / 4 = 199.
    for (const uint8_t c : cells.chars) drawn += c >= 136 && c <= 199 ? 1 : 0;
    EXPECT_GT(drawn, 0);

    fire.stopped = 1;
    // The time goes on from the last update. Without new lights, 340 more updates must cool the
    // whole field below 10.
    for (uint32_t t = 60; t < 400; ++t) {
        fire.updateAt(start + 16 * t);
    }
    for (const auto& row : fire.heat) {
        for (const uint8_t value : row) ASSERT_LT(value, 10);
    }
}

}  // namespace
