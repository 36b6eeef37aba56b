/*
 * Feeds path data strings to the parser and compares the resulting segments, written out as short
 * text, with tables of expected text. readPath parses into a fresh Path and hands it to describe,
 * which renders sourceSegments and checks the cubic settings on the way. pathRefusal runs the same
 * parser but returns the SvgError message, so refusals can be compared as strings too.
 */
#include "util/vectorengine/path_data.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "util/vectorengine/svg_error.h"

namespace {

using Vectors::Path;
using Vectors::SegmentType;

// A readable form of a path's segments: "M0,0 L10,0 C1,2/3,4/5,6 S... Z".
std::string describe(const Path& path) {
    std::string text;
    auto point = [](const glm::vec3& p) {
        auto number = [](float v) {
            std::string s = std::to_string(v);
            // std::to_string writes six decimals, so "10.000000" is cut to "10." here and the dot
            // goes next. The dot stops the cut, which keeps the zero of 10 itself.
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
            return s;
        };
        return number(p.x) + "," + number(p.y);
    };
    for (const auto& segment : path.sourceSegments) {
        if (!text.empty()) text += ' ';
        switch (segment->type) {
            case Vectors::SegmentTypeMove:
                text += "M" + point(dynamic_cast<const Vectors::SegmentMove&>(*segment).point);
                break;
            case Vectors::SegmentTypeLine:
                text += "L" + point(dynamic_cast<const Vectors::SegmentLine&>(*segment).point);
                break;
            case Vectors::SegmentTypeCubic:
            case Vectors::SegmentTypeSmoothCubic: {
                const auto& cubic = dynamic_cast<const Vectors::SegmentCubic&>(*segment);
                text += (segment->type == Vectors::SegmentTypeCubic ? "C" : "S") + point(cubic.control1) + "/" +
                        point(cubic.control2) + "/" + point(cubic.end);
                // The text form has no place for these two settings, so they are checked here for
                // each cubic that a test describes.
                EXPECT_EQ(cubic.flatness, 0.2f);
                EXPECT_EQ(cubic.minDepth, 3);
                break;
            }
            case Vectors::SegmentTypeClose:
                text += "Z";
                break;
        }
    }
    return text;
}

std::string readPath(const std::string& data) {
    Path path;
    Vectors::readPathData(data, path);
    // Holds only before flatten, which may put a leading move into workingSegments alone.
    EXPECT_EQ(path.sourceSegments.size(), path.workingSegments.size());
    return describe(path);
}

// Only SvgError becomes text; number errors of the standard types pass through, so those are
// tested with EXPECT_THROW on readPath.
std::string pathRefusal(const std::string& data) {
    Path path;
    try {
        Vectors::readPathData(data, path);
    } catch (const Vectors::SvgError& error) {
        return error.what();
    }
    return "accepted";
}

// Relative commands add to the current point: in "m 1 1 2 2" the second pair becomes a line to 1+2
// = 3. After z the current point is the contour's start again, so "m 1 0" following a start of
// (1,1) gives M2,1. Arcs turn into a line to their end point. A smooth cubic keeps 0,0 as its
// first control point until flatten fills it in.
TEST(PathData, EveryCommandAbsoluteAndRelative) {
    const struct {
        const char* data;
        const char* segments;
    } cases[] = {
        {"", ""},
        {"M 0 0 L 10 0 L 10 10 L 0 0 Z", "M0,0 L10,0 L10,10 Z"},
        {"M 1 2 3 4 5 6", "M1,2 L3,4 L5,6"},
        {"m 1 1 2 2", "M1,1 L3,3"},
        {"M 1 1 M 5 5", "M1,1 M5,5"},
        {"M 0 0 L 10", "M0,0 L10,0"},
        {"M 0 5 H 10 20", "M0,5 L10,5 L20,5"},
        {"M 1 5 h 10 20 v 2 V 1", "M1,5 L11,5 L31,5 L31,7 L31,1"},
        {"M 0 0 A 5 5 0 0 1 10 10", "M0,0 L10,10"},
        {"M 0 0 a 5 5 0 0 1 10 10 5 5 0 0 1 10 10", "M0,0 L10,10 L20,20"},
        {"M 0 0 A 5 5 0 0 1 10", "M0,0"},
        {"M 1 1 C 1 2 3 4 5 6", "M1,1 C1,2/3,4/5,6"},
        {"M 1 1 C 1 2 3 4 5 6 7 8 9 10 11 12", "M1,1 C1,2/3,4/5,6 C7,8/9,10/11,12"},
        {"M 1 1 c 1 2 3 4 5 6 1 1 1 1 1 1", "M1,1 C2,3/4,5/6,7 C7,8/7,8/7,8"},
        {"M 1 1 C 1 2 3 4", "M1,1"},
        {"M 1 1 S 3 4 5 6", "M1,1 S0,0/3,4/5,6"},
        {"M 1 1 s 3 4 5 6", "M1,1 S0,0/4,5/6,7"},
        {"M 1 1 L 2 2 z m 1 0 l 0 1", "M1,1 L2,2 Z M2,1 L2,2"},
        {"M10-5L0.5.5", "M10,-5 L0.5,0.5"},
        {"\n  M 0 0\tL 1 1\n", "M0,0 L1,1"},
        {"M 0 0 Z 1 2", "M0,0 Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readPath(c.data), c.segments) << c.data;
    }
}

// The closing line is dropped only when a close follows directly, since the close draws that edge
// itself.
TEST(PathData, LineBackToTheStartIsKeptUnlessACloseFollows) {
    EXPECT_EQ(readPath("M 0 0 L 10 0 L 0 0 L 0 10"), "M0,0 L10,0 L0,0 L0,10");
    EXPECT_EQ(readPath("M 0 0 L 10 0 L 0 0"), "M0,0 L10,0 L0,0");
    EXPECT_EQ(readPath("M 0 0 L 10 0 L 0 0 M 5 5"), "M0,0 L10,0 L0,0 M5,5");
    EXPECT_EQ(readPath("M 0 0 L 10 0 L 0 0 z"), "M0,0 L10,0 Z");
}

TEST(PathData, RefusalsCarryTheirMessages) {
    const std::string malformed = "Malformed svg, unused coords in the pipeline when moving to new command!";
    // Four of the six numbers of a cubic are pending when L arrives. The same leftover at the end
    // of the data is dropped without an error.
    EXPECT_EQ(pathRefusal("M 1 1 C 1 2 3 4 L 5 5"), malformed);
    EXPECT_EQ(pathRefusal("M 1 1 C 1 2 3 4 Z"), malformed);
    EXPECT_EQ(pathRefusal("M 0 0 A 5 5 0 L 1 1"), malformed);
    EXPECT_EQ(pathRefusal("M 0 0 Z 1 2 L 3 3"), malformed);
    EXPECT_EQ(pathRefusal("M 0 0 L 1 1 Q 1 2 3 4"), "Support for command Q 1 2 3 4 not implemented yet!");
    EXPECT_EQ(pathRefusal("M 0 0 t 1 2"), "Support for command t 1 2 not implemented yet!");
    // Numbers before the first command belong to nothing, so they are refused.
    EXPECT_EQ(pathRefusal("10 10"), "Got coords in path before command!");
    EXPECT_THROW(readPath("M 0 0 L x y"), std::invalid_argument);
    EXPECT_THROW(readPath("M 0 0 L 1e40 0"), std::out_of_range);
}

}  // namespace
