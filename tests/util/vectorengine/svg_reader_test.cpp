/*
 * Reads whole drawings from strings and checks the view size, the order of paths, the bounds,
 * transforms, styles and refusal messages. The svg helper wraps a body in a root element, readSvg
 * passes it on under a fixed file name, and svgRefusal returns the message of a refused drawing.
 * Transform and style parsing are also called directly, where a drawing would not show the
 * computed value or the exact exception.
 */
#include "util/vectorengine/svg_reader.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "util/vectorengine/svg_error.h"
#include "util/vectorengine/svg_style.h"

namespace {

using Vectors::readSvgText;
using Vectors::SvgDrawing;

// The size text goes straight into the root tag, so callers also use it to add a transform or to
// leave attributes out.
std::string svg(const std::string& body, const std::string& size = R"(width="200" height="100")") {
    return "<?xml version=\"1.0\"?>\n<svg " + size + ">" + body + "</svg>";
}

SvgDrawing readSvg(const std::string& text, float aspect = 1.0f) {
    // The name appears only in messages; the drawing itself comes from the text.
    return readSvgText(text, "data/test.svg", aspect);
}

std::string svgRefusal(const std::string& text) {
    // Catches SvgError alone, so another exception type fails the calling test instead of passing
    // as a refusal.
    try {
        readSvg(text);
    } catch (const Vectors::SvgError& error) {
        return error.what();
    }
    return "accepted";
}

std::string nestedGroups(int depth) {
    std::string nested;
    for (int i = 0; i < depth; ++i) nested += "<g>";
    for (int i = 0; i < depth; ++i) nested += "</g>";
    return nested;
}

glm::vec3 movePoint(const Vectors::Path& path) {
    // Throws for an empty path or one that does not begin with a move, which fails the test rather
    // than reading a wrong point.
    return dynamic_cast<const Vectors::SegmentMove&>(*path.sourceSegments.at(0)).point;
}

TEST(SvgReader, FitsTheViewToTheAspectRatio) {
    const struct {
        const char* size;
        float aspect;
        int32_t width, height;
    } cases[] = {
        {R"(width="200" height="100")", 1.0f, 200, 200},
        {R"(width="200" height="100")", 4.0f, 400, 100},
        {R"(width="800px" height="600px")", 4.0f / 3.0f, 800, 600},
        {R"(width="100%" height="100%")", 16.0f / 9.0f, 177, 100},
        {R"(width="0" height="100")", 2.0f, 200, 200},
        {R"(width="-5" height="-5")", 2.0f, 200, 200},
    };
    for (const auto& c : cases) {
        const SvgDrawing drawing = readSvg(svg("", c.size), c.aspect);
        EXPECT_EQ(drawing.viewWidth, c.width) << c.size;
        EXPECT_EQ(drawing.viewHeight, c.height) << c.size;
    }
}

// Unsupported shapes are skipped without an error. The minimum then stays above the maximum, which
// is how a box without points can be told apart.
TEST(SvgReader, EmptyDrawingKeepsTheEmptyBox) {
    const SvgDrawing drawing = readSvg(svg("<rect x=\"1\"/><circle r=\"5\"/>"));
    EXPECT_TRUE(drawing.paths.empty());
    EXPECT_EQ(drawing.minX, 100000.0f);
    EXPECT_EQ(drawing.minY, 100000.0f);
    EXPECT_EQ(drawing.maxX, -100000.0f);
    EXPECT_EQ(drawing.maxY, -100000.0f);
}

TEST(SvgReader, PolygonsBecomeMoveAndLinesWithoutClose) {
    const SvgDrawing drawing = readSvg(svg(R"(<polygon points="1,2 3,4 5,6"/><polygon/>)"));
    ASSERT_EQ(drawing.paths.size(), 2u);
    const Vectors::Path& path = *drawing.paths[0];
    ASSERT_EQ(path.sourceSegments.size(), 3u);
    EXPECT_EQ(path.sourceSegments[0]->type, Vectors::SegmentTypeMove);
    EXPECT_EQ(path.sourceSegments[2]->type, Vectors::SegmentTypeLine);
    EXPECT_EQ(movePoint(path), glm::vec3(1, 2, 0));
    // A polygon without points still takes its place in the list as an empty path.
    EXPECT_TRUE(drawing.paths[1]->sourceSegments.empty());
    EXPECT_EQ(drawing.minX, 1.0f);
    EXPECT_EQ(drawing.maxY, 6.0f);
}

// The x of each move serves as a label for the order. Groups come first and apply the same rule
// inside, so the nested path 1 precedes its parent's path 2. Paths under defs and a carry 9 and
// must not appear.
TEST(SvgReader, PathsOfAnElementComeGroupsFirstThenSwitchesPolygonsAndPaths) {
    const SvgDrawing drawing = readSvg(svg(R"(
        <path d="M 5 0"/>
        <polygon points="4 0"/>
        <switch><path d="M 3 0"/></switch>
        <g><path d="M 2 0"/><g><path d="M 1 0"/></g></g>
        <defs><path d="M 9 9"/></defs>
        <a><path d="M 9 9"/></a>
        <g><polygon points="2.5 0"/></g>)"));
    std::vector<float> order;
    for (const auto& path : drawing.paths) {
        order.push_back(movePoint(*path).x);
    }
    EXPECT_EQ(order, (std::vector<float>{1, 2, 2.5f, 3, 4, 5}));
}

// The control values -50, 90, 60 and -70 lie outside the expected box, so counting them would show
// at once.
TEST(SvgReader, BoundsCountSegmentEndPointsOnly) {
    const SvgDrawing drawing = readSvg(svg(R"(<path d="M 0 0 C -50 90 60 -70 10 20 Z"/>)"));
    EXPECT_EQ(drawing.minX, 0.0f);
    EXPECT_EQ(drawing.minY, 0.0f);
    EXPECT_EQ(drawing.maxX, 10.0f);
    EXPECT_EQ(drawing.maxY, 20.0f);
}

// Group and root transforms are parsed, with commas or spaces between the values, yet the points
// stay as written. The rotate and skewX on the polygon and the path are not refused, so transforms
// on shapes are not checked.
TEST(SvgReader, TransformsAreCheckedButMoveNoPoint) {
    const SvgDrawing drawing = readSvg(svg(R"~(<g transform="translate(5,5)"><path d="M 1 1"/></g>
        <g transform="matrix(1,0,0,1,3,3)"><polygon points="2 2" transform="rotate(45)"/></g>
        <g transform="matrix(1 0 0 1 3 3)"><path d="M 3 3" transform="skewX(3)"/></g>)~",
                                        R"~(width="10" height="10" transform="translate(1, 1)")~"));
    ASSERT_EQ(drawing.paths.size(), 3u);
    EXPECT_EQ(movePoint(*drawing.paths[0]), glm::vec3(1, 1, 0));
    EXPECT_EQ(movePoint(*drawing.paths[1]), glm::vec3(2, 2, 0));
}

TEST(SvgReader, TransformValuesAreComposed) {
    const glm::mat3 parent = Vectors::parseTransform("translate(5,5)", glm::mat3(1.0f));
    const glm::mat3 both = Vectors::parseTransform("matrix(2,0,0,2,1,1)", parent);
    // The element's own matrix applies first: 2 * 1 + 1 = 3, then the parent adds 5 to give 8. The
    // reverse order would give 13.
    const glm::vec3 p = both * glm::vec3(1, 1, 1);
    EXPECT_EQ(p, glm::vec3(8, 8, 1));
}

TEST(SvgReader, TransformRefusals) {
    EXPECT_EQ(svgRefusal(svg(R"~(<g transform="rotate(45)"/>)~")), "Could not understand SVG transform type rotate(45)");
    EXPECT_EQ(svgRefusal(svg("", R"~(width="1" height="1" transform="scale(2)")~")),
              "Could not understand SVG transform type scale(2)");
    // A missing parenthesis and a short value list both end in out_of_range but with different
    // messages. A matrix needs six values and a translate two.
    const struct {
        const char* value;
        const char* message;
    } cases[] = {{"matrix", "invalid string position"},
                 {"translate", "invalid string position"},
                 {"matrix()", "invalid vector subscript"},
                 {"matrix(1,2,3,4,5)", "invalid vector subscript"},
                 {"translate(5)", "invalid vector subscript"}};
    for (const auto& c : cases) {
        try {
            Vectors::parseTransform(c.value, glm::mat3(1.0f));
            ADD_FAILURE() << c.value;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), c.message) << c.value;
        }
    }
    // Here the count is right but the values are no numbers, so the number parser's exception
    // comes through.
    EXPECT_THROW(Vectors::parseTransform("matrix(a,b,c,d,e,f)", glm::mat3(1.0f)), std::invalid_argument);
}

TEST(SvgReader, StylesFromAttributesAndStyleText) {
    const SvgDrawing drawing = readSvg(svg(R"(
        <path fill="#00ff00" style="stroke:#ff0000;stroke-width:2"/>
        <path fill="none" stroke="none"/>
        <path fill="green"/>
        <path fill="#fff" stroke="#0000ff" stroke-width="3px"/>
        <path/>)"));
    ASSERT_EQ(drawing.paths.size(), 5u);
    const Vectors::Path& styled = *drawing.paths[0];
    // Once a style attribute is present, the fill attribute beside it is not consulted, so the
    // path stays unfilled.
    EXPECT_FALSE(styled.hasFill);
    EXPECT_EQ(styled.fillColor, glm::vec3(0.0f));
    EXPECT_TRUE(styled.hasStroke);
    EXPECT_EQ(styled.strokeColor, glm::vec3(1, 0, 0));
    EXPECT_EQ(styled.strokeWidth, 2.0f);

    EXPECT_FALSE(drawing.paths[1]->hasFill);
    EXPECT_FALSE(drawing.paths[1]->hasStroke);
    // The width of a path without a stroke, where no width was read.
    EXPECT_EQ(drawing.paths[1]->strokeWidth, 10.0f);

    // A fill that is not a hex colour is accepted and gets one fixed colour, whereas a stroke of
    // that kind is refused. The factor is 1/255, which maps a byte to the range 0 to 1.
    EXPECT_TRUE(drawing.paths[2]->hasFill);
    EXPECT_FLOAT_EQ(drawing.paths[2]->fillColor.r, 0x11 * 0.003921569f);
    EXPECT_FLOAT_EQ(drawing.paths[2]->fillColor.g, 0x99 * 0.003921569f);
    EXPECT_FLOAT_EQ(drawing.paths[2]->fillColor.b, 0xFF * 0.003921569f);

    EXPECT_EQ(drawing.paths[3]->fillColor.r, 0.0f);  // #fff is 0x000FFF
    EXPECT_FLOAT_EQ(drawing.paths[3]->fillColor.g, 0x0F * 0.003921569f);
    EXPECT_EQ(drawing.paths[3]->strokeColor, glm::vec3(0, 0, 1));
    EXPECT_EQ(drawing.paths[3]->strokeWidth, 3.0f);

    EXPECT_FALSE(drawing.paths[4]->hasFill);
    EXPECT_FALSE(drawing.paths[4]->hasStroke);
}

// The key must be followed directly by a colon, so "stroke" does not match "stroke-width". A space
// before the key hides it, and a space after the colon stays in the value. A missing key and an
// empty value both give an empty string.
TEST(SvgReader, StyleValueLooksForTheKeyAtTheStartOrAfterASemicolon) {
    using Vectors::styleValue;
    EXPECT_EQ(styleValue("fill:#f00;stroke:#00f", "fill"), "#f00");
    EXPECT_EQ(styleValue("fill:#f00;stroke:#00f", "stroke"), "#00f");
    EXPECT_EQ(styleValue("fill:#f00; stroke:#00f", "stroke"), "");
    EXPECT_EQ(styleValue("stroke: #00f", "stroke"), " #00f");
    EXPECT_EQ(styleValue("stroke-width:2;stroke:red", "stroke"), "red");
    EXPECT_EQ(styleValue("fill:", "fill"), "");
    EXPECT_EQ(styleValue("", "fill"), "");
}

TEST(SvgReader, Refusals) {
    const struct {
        // Owning strings are needed, because svg returns a temporary that a plain pointer would
        // outlive.
        std::string text;
        std::string message;
    } cases[] = {
        {"<svg", "Could not load data/test.svg. Error='Failed to read Element name'. Exiting."},
        {"", "Could not load data/test.svg. Error='Error document empty.'. Exiting."},
        {"<html/>", "Assert failed\ndata/test.svg has no root element <svg>."},
        {"<svg height=\"1\"/>", "Assert failed\nThe <svg> of data/test.svg has no width and height that begin with a number."},
        {"<svg width=\"wide\" height=\"1\"/>", "Assert failed\nThe <svg> of data/test.svg has no width and height that begin with a number."},
        {"<svg width=\"1e30\" height=\"1e-30\"/>", "Assert failed\nThe view 1e+30 x 1e-30 fitted to the aspect ratio 1 is beyond the integer range."},
        {svg(R"(<polygon points="1 2 3"/>)"), "Assert failed\nThe points of a <polygon> hold 3 numbers, not pairs."},
        {svg(R"(<path style="stroke:#ff0000"/>)"), "Assert failed\nThe stroke width '' is no number."},
        {svg(R"(<path stroke-width="2" style="stroke:#ff0000"/>)"), "Assert failed\nThe stroke width '' is no number."},
        {svg(R"(<path style="stroke: #ff0000;stroke-width:2"/>)"), "Assert failed\nThe stroke colour ' #ff0000' is not \"#\" and hexadecimal digits."},
        {svg(R"(<path stroke="red" stroke-width="2"/>)"), "Assert failed\nThe stroke colour 'red' is not \"#\" and hexadecimal digits."},
        {svg(R"(<path d="M 0 0 Q 1 1 2 2"/>)"), "Support for command Q 1 1 2 2 not implemented yet!"},
        {svg(nestedGroups(300)),
         "Could not load data/test.svg. Error='Elements nested too deeply'. Exiting.\n"
         "data/test.svg nests its elements 301 deep; the engine reads at most 256 levels."},
    };
    for (const auto& c : cases) {
        // The label is cut to 80 characters, since the nested case is thousands of characters
        // long.
        EXPECT_EQ(svgRefusal(c.text), c.message) << c.text.substr(0, 80);
    }
}

TEST(SvgReader, NestingWithinTheLimitIsRead) {
    std::string nested;
    // The comment and the CDATA text contain "<g>" without opening an element. Counting them would
    // give about 600 levels and pass the limit of 256, while the real depth is 202 with the root
    // and the path.
    for (int i = 0; i < 200; ++i) nested += "<g><!-- <g> --><![CDATA[<g>]]>";
    nested += R"(<path d="M 1 1" title="a > b"/>)";
    for (int i = 0; i < 200; ++i) nested += "</g>";
    EXPECT_EQ(readSvg(svg(nested)).paths.size(), 1u);
}

}  // namespace
