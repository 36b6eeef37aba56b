/*
 * Checks the sweep's plane geometry on small figures whose answers can be worked out by hand.
 * Vertices are built from sx and sy alone, and the functions with a T suffix are the same
 * predicates with the two coordinates swapped. Only the blending test also fills in position, the
 * coordinates that get averaged for a new crossing vertex.
 */
#include "tessellator/tess_geom.h"

#include <gtest/gtest.h>

#include "tessellator/tess_projection.h"

namespace {

TessVertex at(float sx, float sy) {
    TessVertex v;
    v.sx = sx;
    v.sy = sy;
    return v;
}

TEST(TessGeom, VertexOrderIsBySxThenSyAndEqualPositionsPrecedeEachOther) {
    const TessVertex a = at(0, 5), b = at(1, -5), c = at(1, 0), d = at(1, 0);
    EXPECT_TRUE(tessBefore(&a, &b));
    EXPECT_FALSE(tessBefore(&b, &a));
    EXPECT_TRUE(tessBefore(&b, &c));
    // The order is "before or equal", not strict: c and d share a position and each precedes the
    // other. It therefore can't serve as a strict comparator for the standard sorts.
    EXPECT_TRUE(tessBefore(&c, &d));
    EXPECT_TRUE(tessBefore(&d, &c));
    EXPECT_TRUE(tessSamePos(&c, &d));
    EXPECT_FALSE(tessSamePos(&b, &c));
    EXPECT_TRUE(tessBeforeT(&b, &a));
    EXPECT_FALSE(tessBeforeT(&a, &c));
}

TEST(TessGeom, HeightAndSideAgreeInSignAndVanishOnAVerticalLine) {
    const TessVertex u = at(0, 0), w = at(4, 0);
    struct Case {
        TessVertex v;
        float height;
    };
    for (const Case& c : {Case{at(1, 2), 2.0f}, Case{at(3, -1), -1.0f}, Case{at(2, 0), 0.0f}}) {
        EXPECT_FLOAT_EQ(tessHeightAbove(&u, &c.v, &w), c.height);
        const float side = tessSideOf(&u, &c.v, &w);
        EXPECT_EQ(side > 0, c.height > 0);
        EXPECT_EQ(side < 0, c.height < 0);
    }
    // A slanted line: v is measured from the nearer end.
    const TessVertex p = at(0, 0), q = at(1, 3), r = at(4, 4);
    // The line from p to r is sy = sx, so at sx = 1 it passes at 1, and q at 3 lies 2 above it.
    EXPECT_FLOAT_EQ(tessHeightAbove(&p, &q, &r), 2.0f);
    const TessVertex top = at(2, 5), mid = at(2, 1), bottom = at(2, -3);
    EXPECT_EQ(tessHeightAbove(&bottom, &mid, &top), 0.0f);
    EXPECT_EQ(tessSideOf(&bottom, &mid, &top), 0.0f);
    // The swapped form measures along sy, where this line spans 8, so here the zero is a real
    // distance and not the vertical special case.
    EXPECT_FLOAT_EQ(tessHeightAboveT(&bottom, &mid, &top), 0.0f);
}

TEST(TessGeom, IntersectionOfCrossingEdges) {
    const TessVertex a = at(0, 0), b = at(4, 4), c = at(0, 4), d = at(4, 0);
    TessVertex crossing;
    tessIntersect(&a, &b, &c, &d, &crossing);
    EXPECT_FLOAT_EQ(crossing.sx, 2.0f);
    EXPECT_FLOAT_EQ(crossing.sy, 2.0f);
    // The argument order and the edges' directions do not matter.
    TessVertex again;
    tessIntersect(&d, &c, &b, &a, &again);
    // Compared exactly, with no tolerance: swapping the edges or their ends must give the very
    // same floats.
    EXPECT_EQ(again.sx, crossing.sx);
    EXPECT_EQ(again.sy, crossing.sy);

    // The lines are sy = 0.6 sx and sy = 4 - sx, which meet where 1.6 sx = 4, at (2.5, 1.5).
    const TessVertex e = at(0, 0), f = at(5, 3), g = at(4, 0), h = at(1, 3);
    tessIntersect(&e, &f, &g, &h, &crossing);
    EXPECT_NEAR(crossing.sx, 2.5f, 1e-5f);
    EXPECT_NEAR(crossing.sy, 1.5f, 1e-5f);
}

// The edges share no range in either coordinate. In sx the gap runs from 1 to 3, in sy from 1 to
// 5, which gives (2, 3).
TEST(TessGeom, EdgesThatDoNotOverlapGiveTheMidpointOfTheGap) {
    const TessVertex a = at(0, 0), b = at(1, 1), c = at(3, 5), d = at(5, 6);
    TessVertex crossing;
    tessIntersect(&a, &b, &c, &d, &crossing);
    EXPECT_FLOAT_EQ(crossing.sx, 2.0f);
    EXPECT_FLOAT_EQ(crossing.sy, 3.0f);
}

TEST(TessGeom, TheCrossingPositionIsAWeightedAverageOfTheEnds) {
    // The crossing is the middle of both edges, so all four ends weigh a quarter: (4 + 0 + 4 + 0)
    // / 4 = 2 in the first two components.
    TessVertex orgUp = at(4, 4), dstUp = at(0, 0), orgLo = at(4, 0), dstLo = at(0, 4);
    orgUp.position[0] = 4, orgUp.position[1] = 4;
    orgLo.position[0] = 4;
    dstLo.position[1] = 4;
    TessVertex crossing = at(2, 2);
    crossing.position[0] = 99.0f;  // overwritten, not added to
    tessBlendCrossingPosition(&crossing, &orgUp, &dstUp, &orgLo, &dstLo);
    EXPECT_FLOAT_EQ(crossing.position[0], 2.0f);
    EXPECT_FLOAT_EQ(crossing.position[1], 2.0f);
    EXPECT_FLOAT_EQ(crossing.position[2], 0.0f);
}

TEST(TessGeom, LongAxisPrefersTheEarlierComponentOnTies) {
    const float tie[3] = {1.0f, -1.0f, 1.0f};
    // Magnitudes are compared and signs ignored, so -2 beats 1.5.
    const float y[3] = {1.0f, -2.0f, 1.5f};
    const float z[3] = {0.0f, 0.0f, -0.5f};
    EXPECT_EQ(tessLongAxis(tie), 0);
    EXPECT_EQ(tessLongAxis(y), 1);
    EXPECT_EQ(tessLongAxis(z), 2);
}

}  // namespace
