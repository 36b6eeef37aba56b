/*
 * Builds a drawing from SVG text: the XML is parsed, the root's size is fitted to the wanted
 * aspect ratio, the element tree is walked into a list of paths, and a bounding box is taken over
 * their segments. The box comes last because it needs all the paths. A refusal leaves by
 * exception, so the caller gets a complete drawing or none. Transforms are combined down the
 * groups but reach neither the paths nor the box.
 */
#include "util/vectorengine/svg_reader.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <fmt/core.h>
#include <tinyxml.h>

#include "util/log/log.h"
#include "util/vectorengine/path_data.h"
#include "util/vectorengine/svg_error.h"
#include "util/vectorengine/svg_numbers.h"
#include "util/vectorengine/svg_style.h"
#include "util/xml/xml_nesting.h"

namespace Vectors {

namespace {

std::string attributeText(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The numbers between "name(" and the final ")" of a transform value.
std::vector<float> transformArguments(std::string_view value, size_t nameLength) {
    const size_t open = nameLength + 1;
    if (value.size() < open) {
        throw std::out_of_range("invalid string position");
    }
    // The last character is dropped as the closing bracket without being looked at. For
    // "translate(10 20)" open is 10 and the size 16, which leaves the 5 characters "10 20". The
    // comparison keeps the unsigned subtraction from wrapping when the text ends at the opening
    // bracket.
    const size_t length = value.size() > open ? value.size() - open - 1 : 0;
    return parseFloatList(value.substr(open, length));
}

void readPolygon(const TiXmlElement& element, std::vector<std::unique_ptr<Path>>& paths) {
    std::unique_ptr<Path> path = parseStyle(&element);
    const std::vector<float> values = parseFloatList(attributeText(element, "points"));
    if (values.size() % 2 != 0) {
        throw SvgError(fmt::format("Assert failed\nThe points of a <polygon> hold {} numbers, not pairs.", values.size()));
    }
    // The first pair becomes a move and the others lines; no closing segment is added. An element
    // without points still adds its path to the list.
    for (size_t i = 0; i < values.size(); i += 2) {
        const glm::vec3 point(values[i], values[i + 1], 0.0f);
        if (i == 0) {
            path->addSegment(std::make_unique<SegmentMove>(point));
        } else {
            path->addSegment(std::make_unique<SegmentLine>(point));
        }
    }
    paths.push_back(std::move(path));
}

// The path joins the list only after its data has been read completely; if reading throws, the
// unique_ptr frees it.
void readPath(const TiXmlElement& element, std::vector<std::unique_ptr<Path>>& paths) {
    std::unique_ptr<Path> path = parseStyle(&element);
    readPathData(attributeText(element, "d"), *path);
    paths.push_back(std::move(path));
}

}  // namespace

glm::mat3 parseTransform(std::string_view value, const glm::mat3& parent) {
    glm::mat3 local(1.0f);
    if (value.substr(0, 6) == "matrix") {
        const std::vector<float> n = transformArguments(value, 6);
        if (n.size() < 6) {
            throw std::out_of_range("invalid vector subscript");
        }
        // matrix(a b c d e f): x' = a x + c y + e, y' = b x + d y + f (columns of a column-major matrix).
        local = glm::mat3(n[0], n[1], 0.0f, n[2], n[3], 0.0f, n[4], n[5], 1.0f);
    } else if (value.substr(0, 9) == "translate") {
        const std::vector<float> n = transformArguments(value, 9);
        // Both numbers are required, so "translate(10)" throws; numbers after the second are
        // ignored.
        if (n.size() < 2) {
            throw std::out_of_range("invalid vector subscript");
        }
        local[2] = glm::vec3(n[0], n[1], 1.0f);
    } else {
        throw SvgError(fmt::format("Could not understand SVG transform type {}", value));
    }
    // The local transform applies first, then the parent's: under a parent that doubles all
    // lengths, "translate(5 0)" yields an offset of (10, 0).
    return parent * local;
}

std::unique_ptr<Path> parseStyle(const TiXmlElement* element) {
    if (element == nullptr) {
        throw SvgError("Assert failed\nNo element to take a style from.");
    }
    StyleAttributes attributes;
    attributes.fill = attributeText(*element, "fill");
    attributes.stroke = attributeText(*element, "stroke");
    attributes.strokeWidth = attributeText(*element, "stroke-width");
    attributes.style = attributeText(*element, "style");
    return makeStyledPath(attributes);
}

void parseElement(const TiXmlElement& element, const glm::mat3& transform, std::vector<std::unique_ptr<Path>>& paths) {
    glm::mat3 own = transform;
    if (const char* value = element.Attribute("transform")) {
        own = parseTransform(value, transform);
    }
    // All "g" children are read before the first "switch". The recursion takes one call per group
    // level; for a drawing that comes through readSvgText, the nesting check there limits its
    // depth.
    for (const char* group : {"g", "switch"}) {
        for (const TiXmlElement* child = element.FirstChildElement(group); child != nullptr;
             child = child->NextSiblingElement(group)) {
            parseElement(*child, own, paths);
        }
    }
    for (const TiXmlElement* child = element.FirstChildElement("polygon"); child != nullptr;
         child = child->NextSiblingElement("polygon")) {
        readPolygon(*child, paths);
    }
    for (const TiXmlElement* child = element.FirstChildElement("path"); child != nullptr;
         child = child->NextSiblingElement("path")) {
        readPath(*child, paths);
    }
}

void fitView(float width, float height, float aspect, int32_t& viewWidth, int32_t& viewHeight) {
    // Written as a negation so that NaN is caught too. The outputs stay untouched in this case,
    // which leaves the caller's defaults in place.
    if (!(width > 0.0f && height > 0.0f)) {
        return;
    }
    float fittedWidth = 0.0f;
    float fittedHeight = 0.0f;
    // One side is kept and the other grows to reach the ratio. At 16/9, a size of 800 x 300
    // becomes 800 x 450, and 400 x 300 becomes 533 x 300 after truncation.
    if (width / height >= aspect) {
        fittedWidth = width;
        fittedHeight = width / aspect;
    } else {
        fittedWidth = height * aspect;
        fittedHeight = height;
    }
    // A view beyond the integer range (or an unusable aspect ratio) is no drawing we can show.
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // A NaN from the aspect ratio fails the comparisons and is refused as well. The check has to
    // precede the casts, because converting a float outside the integer range is undefined
    // behaviour.
    if (!(std::fabs(fittedWidth) <= kLimit && std::fabs(fittedHeight) <= kLimit)) {
        throw SvgError(fmt::format("Assert failed\nThe view {} x {} fitted to the aspect ratio {} is beyond the integer range.",
                                   width, height, aspect));
    }
    viewWidth = static_cast<int32_t>(fittedWidth);
    viewHeight = static_cast<int32_t>(fittedHeight);
}

SvgDrawing readSvgText(std::string_view text, std::string_view fileName, float aspect) {
    LogVerbose("Loading SVG file {}", fileName);
    // The parser reads up to the first zero byte, as from a zero-terminated file.
    TiXmlDocument document;
    const int32_t nesting = parse_bounded_xml(document, text);
    // Tested before document.Error(), so that a text nested too deeply is refused with the message
    // about its nesting.
    if (nesting > kMaxTextNesting) {
        throw SvgError(fmt::format("Could not load {}. Error='{}'. Exiting.\n{}", fileName, kNestingErrorDescription,
                                   nesting_refusal_line(fileName, nesting)));
    }
    if (document.Error()) {
        throw SvgError(fmt::format("Could not load {}. Error='{}'. Exiting.", fileName, document.ErrorDesc()));
    }
    const TiXmlElement* svg = document.FirstChildElement("svg");
    if (svg == nullptr) {
        throw SvgError(fmt::format("Assert failed\n{} has no root element <svg>.", fileName));
    }
    const std::optional<float> width = readLeadingNumber(attributeText(*svg, "width"));
    const std::optional<float> height = readLeadingNumber(attributeText(*svg, "height"));
    if (!width || !height) {
        throw SvgError(fmt::format("Assert failed\nThe <svg> of {} has no width and height that begin with a number.",
                                   fileName));
    }
    LogVerbose("Width {}, height {}", *width, *height);

    SvgDrawing drawing;
    fitView(*width, *height, aspect, drawing.viewWidth, drawing.viewHeight);
    parseElement(*svg, glm::mat3(1.0f), drawing.paths);
    // The box starts inverted, with its minimum above its maximum, and stays so for a drawing
    // without points.
    for (const std::unique_ptr<Path>& path : drawing.paths) {
        for (const std::unique_ptr<Segment>& segment : path->sourceSegments) {
            segment->growBounds(drawing.minX, drawing.minY, drawing.maxX, drawing.maxY);
        }
    }
    return drawing;
}

}  // namespace Vectors
