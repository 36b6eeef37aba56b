// Greetings in cubes: the window of greetings, the cube count, glow and fade, centring, explosion
// and the guards for a centre on a cube and a greeting number below the first.
#include "scenes/glowcubes/greeting_cubes.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/cubefont/cubefont.h"

namespace {

// The count of fourteen matters as well as the widths: the window tests expect the list to end
// after index 13.
std::vector<std::string> fourteenNames() {
    return {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf",
            "Hotel", "India", "Juliet", "Kilo", "Lima", "Mike", "November"};
}

// Output storage for layout, sized from the frame's count. Matrices and emissions are needed in
// full; some tests pass an empty list for the bases, which layout accepts.
struct Lists {
    explicit Lists(int64_t count)
        : matrices(static_cast<size_t>(count)), emissions(static_cast<size_t>(count)), bases(static_cast<size_t>(count)) {}
    std::vector<glm::mat4> matrices;
    std::vector<glm::vec3> emissions;
    std::vector<glm::vec4> bases;
};

// The cubes of greeting slot `slot` (0 = the front one) of a frame.
struct Slot {
    int64_t first;
    int64_t count;
};
Slot slotOf(const GreetingCubes& greetz, const GreetingFrame& frame, int32_t slot) {
    // Slots lie one after another, front greeting first, each as a whole grid of rows, columns and
    // layers. Casting the first factor makes the whole product 64-bit.
    const int64_t perGreeting = static_cast<int64_t>(greetz.rows()) * greetz.columns() * frame.layers;
    return {slot * perGreeting, perGreeting};
}

TEST(GreetingCubes, SizesComeFromTheWidestNameAndTheFontHeight) {
    const CubeFont font;
    const GreetingCubes greetz(font, fourteenNames());
    EXPECT_EQ(greetz.widest(), font.textWidth("November"));
    EXPECT_EQ(greetz.tallest(), 7);
    // Seven cells of font height plus one casing row above and one below; the columns gain two in
    // the same way.
    EXPECT_EQ(greetz.rows(), 9);
    EXPECT_EQ(greetz.columns(), greetz.widest() + 2);
}

TEST(GreetingCubes, TheWindowFollowsTheGreetingNumber) {
    const CubeFont font;
    const GreetingCubes greetz(font, fourteenNames());
    struct Row {
        float number;
        float protrusion;
        int32_t first;
        int32_t shown;
        int32_t layers;
    };
    // The window shows at most five greetings and ends with the list: from 13 one is left, from 14
    // none. Numbers are truncated and held between 0 and 14, which covers 1.0e30, and NAN starts
    // at 0. The protrusion is rounded to whole layers, so 0.4 gives none and 2.6 gives three.
    const Row table[] = {
        {2.5f, 1.0f, 2, 5, 1}, {13.0f, 1.0f, 13, 1, 1}, {14.0f, 1.0f, 14, 0, 1}, {-0.5f, 1.0f, 0, 5, 1},
        {0.0f, 0.4f, 0, 5, 0}, {0.0f, 2.6f, 0, 5, 3},
        {-3.0f, 1.0f, 0, 5, 1},  // before the first greeting: the window starts at the first
        {1.0e30f, 1.0f, 14, 0, 1}, {NAN, 1.0f, 0, 5, 1},
    };
    for (const Row& row : table) {
        const GreetingFrame frame = greetz.frame({.number = row.number, .protrusion = row.protrusion});
        EXPECT_EQ(frame.first, row.first) << row.number;
        EXPECT_EQ(frame.shown, row.shown) << row.number;
        EXPECT_EQ(frame.layers, row.layers) << row.protrusion;
        // Casing cubes count too, so the count is the full grid of each shown greeting. It is zero
        // when no greeting or no layer is left.
        EXPECT_EQ(frame.count, int64_t{9} * greetz.columns() * row.shown * row.layers) << row.number;
    }
}

TEST(GreetingCubes, CountReachesTheLimitAtTheSpecifiedLayers) {
    const CubeFont font;
    // A name 20 cells wide: 9 x 22 x 5 = 990 cubes per layer.
    std::string wide;
    while (font.textWidth(wide + "I") <= 20) wide += "I";
    ASSERT_EQ(font.textWidth(wide), 20) << "the font's I is not as narrow as assumed";
    const GreetingCubes greetz(font, std::vector<std::string>(14, wide));
    EXPECT_EQ(greetz.frame({.protrusion = 101.0f}).count, 99990);
    // The count itself is not capped: 990 * 101 = 99990, and one more layer makes it 100980.
    EXPECT_EQ(greetz.frame({.protrusion = 102.0f}).count, 100980);
}

TEST(GreetingCubes, TheCurrentGreetingGlowsTheNextFadesInTheRestWaitBehind) {
    const CubeFont font;
    const GreetingCubes greetz(font, fourteenNames());
    const GreetingInputs inputs{.number = 2.5f, .spacing = 3.0f, .glow = 4.0f};
    const GreetingFrame frame = greetz.frame(inputs);
    Lists lists(frame.count);
    greetz.layout(inputs, frame, lists.matrices, lists.emissions, lists.bases);
    // Number 2.5 makes greeting 2 current with the full glow of 4. Greeting 3 gets the fraction,
    // 0.5, not multiplied by the glow, which would have given 2.
    const float expectedGlow[] = {4.0f, 0.5f, 0.0f, 0.0f, 0.0f};
    for (int32_t slot = 0; slot < 5; ++slot) {
        const Slot cubes = slotOf(greetz, frame, slot);
        float brightest = 0.0f;
        for (int64_t i = cubes.first; i < cubes.first + cubes.count; ++i) {
            // The maximum is taken because a slot also holds dark casing cubes.
            brightest = std::max(brightest, lists.emissions[static_cast<size_t>(i)].x);
        }
        EXPECT_FLOAT_EQ(brightest, expectedGlow[slot]) << slot;
        // The first cube is a casing cube of row -1, column -1, at the greeting's own depth.
        EXPECT_FLOAT_EQ(lists.matrices[static_cast<size_t>(cubes.first)][3].z, -3.0f * static_cast<float>(2 + slot));
    }
    // The current greeting's letters are opaque white; casings stay transparent.
    const Slot front = slotOf(greetz, frame, 0);
    int opaque = 0;
    for (int64_t i = front.first; i < front.first + front.count; ++i) {
        opaque += lists.bases[static_cast<size_t>(i)] == glm::vec4(1.0f) ? 1 : 0;
    }
    EXPECT_GT(opaque, 10);
}

TEST(GreetingCubes, ANarrowerNameIsCentredWithTheOddColumnOnTheRight) {
    const CubeFont font;
    // A name three cells narrower than "HI" (no single letter is 10 wide; M, a gap and the minus
    // sign are, and lit in their first and last columns): slack 3, shift -1.
    const std::string narrow = "M-";
    ASSERT_EQ(font.textWidth(narrow), font.textWidth("HI") - 3);
    const GreetingCubes greetz(font, {narrow, "HI"});
    const GreetingInputs inputs{.number = 0.0f, .glow = 1.0f};
    const GreetingFrame frame = greetz.frame(inputs);
    Lists lists(frame.count);
    // At number 0.0 the next greeting has a fade of 0, so all the light comes from the narrow name
    // in front.
    greetz.layout(inputs, frame, lists.matrices, lists.emissions, {});
    // Columns of the front greeting that hold a lit cube: they start at grid column 1.
    int32_t leftmost = greetz.widest();
    int32_t rightmost = -1;
    for (int32_t y = 0; y < greetz.rows(); ++y) {
        for (int32_t x = 0; x < greetz.columns(); ++x) {
            // Slot 0 comes first in the lists, so y * columns + x needs no offset for the front
            // greeting. The 1 taken off x below removes the casing column.
            if (lists.emissions[static_cast<size_t>(y * greetz.columns() + x)].x > 0.0f) {
                leftmost = std::min(leftmost, x - 1);
                rightmost = std::max(rightmost, x - 1);
            }
        }
    }
    EXPECT_EQ(leftmost, 1);
    // The name is 10 cells wide in a field of 13 and fills columns 1 to 10, leaving 1 free on the
    // left and 2 on the right.
    EXPECT_EQ(greetz.widest() - 1 - rightmost, 2);
}

TEST(GreetingCubes, CasingExplosionMovesOnlyTheFrontGreetingsCasing) {
    const CubeFont font;
    const GreetingCubes greetz(font, fourteenNames());
    GreetingInputs still{.number = 0.0f, .glow = 1.0f};
    GreetingInputs exploded = still;
    exploded.casing = 1.0f;
    // One frame serves both layouts, so index i means the same cube before and after.
    const GreetingFrame frame = greetz.frame(still);
    Lists before(frame.count);
    Lists after(frame.count);
    greetz.layout(still, frame, before.matrices, before.emissions, {});
    greetz.layout(exploded, frame, after.matrices, after.emissions, {});
    const Slot front = slotOf(greetz, frame, 0);
    for (int64_t i = 0; i < frame.count; ++i) {
        const auto slot = static_cast<size_t>(i);
        const float moved = glm::length(glm::vec3(after.matrices[slot][3] - before.matrices[slot][3]));
        // Without light a cube counts as casing. In the greetings behind, the letters are dark as
        // well, so the test for the front slot is needed too.
        const bool casing = before.emissions[slot].x == 0.0f;
        const bool inFront = i < front.first + front.count;
        // A casing of 1 moves a cube by 10 units. The front letters stay, because the main
        // explosion keeps its default.
        EXPECT_NEAR(moved, casing && inFront ? 10.0f : 0.0f, 1e-3f) << i;
    }
}

TEST(GreetingCubes, ACubeOnTheExplosionCentreStaysWhereItIs) {
    const CubeFont font;
    const GreetingCubes greetz(font, {"A"});
    // Cube 0 (row -1, column -1, layer 0) sits at (-halfW - 2, -9, 0) with distance 1.
    const float halfW = static_cast<float>(greetz.widest());
    // The centre is put exactly on cube 0, so the vector from centre to cube is zero and has no
    // direction to normalise.
    const GreetingInputs inputs{.centreX = -halfW - 2.0f, .centreY = -9.0f, .casing = 1.0f, .main = 1.0f};
    const GreetingFrame frame = greetz.frame(inputs);
    Lists lists(frame.count);
    greetz.layout(inputs, frame, lists.matrices, lists.emissions, lists.bases);
    for (const glm::mat4& matrix : lists.matrices) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(std::isfinite(matrix[3][i]));
    }
    // Both explosions are at 1, yet the cube keeps its exact place; the other cubes need only stay
    // finite.
    EXPECT_EQ(glm::vec3(lists.matrices[0][3]), glm::vec3(-halfW - 2.0f, -9.0f, 0.0f));
}

TEST(GreetingCubes, ANumberBeforeTheFirstGreetingLightsNothing) {
    const CubeFont font;
    const GreetingCubes greetz(font, fourteenNames());
    // The window is held at greeting 0 for negative numbers, but that greeting must not count as
    // current, or it would glow at 1.
    const GreetingInputs inputs{.number = -4.0f, .glow = 1.0f};
    const GreetingFrame frame = greetz.frame(inputs);
    Lists lists(frame.count);
    greetz.layout(inputs, frame, lists.matrices, lists.emissions, lists.bases);
    for (const glm::vec3& emission : lists.emissions) EXPECT_EQ(emission, glm::vec3(0.0f));
    // Three matrices are too few, while the emissions have full length and empty bases are
    // allowed, so the throw comes from the matrices.
    EXPECT_THROW(greetz.layout(inputs, frame, std::span<glm::mat4>(lists.matrices).first(3), lists.emissions, {}),
                 std::out_of_range);
}

}  // namespace
