/*
 * Turns the style texts of one SVG element into an empty Path that knows its fill, stroke and
 * stroke width. makeStyledPath takes the texts from the attributes, or through styleValue from the
 * style text, and only then decides what is painted and parses the colours. An unreadable fill
 * gets a fallback colour, while an unreadable stroke colour or width throws SvgError. No state is
 * kept between calls.
 */
#include "util/vectorengine/svg_style.h"

#include <optional>

#include <fmt/core.h>

#include "util/color.h"
#include "util/vectorengine/svg_error.h"
#include "util/vectorengine/svg_numbers.h"

namespace Vectors {

namespace {

// Fills that are not written as "#" and hex digits (colour names, gradients) get this colour.
constexpr uint32_t kFallbackFill = 0x1199FF;
// About 1/255, so a channel byte of 0 to 255 lands in the range from 0 to about 1.
constexpr float kByteToUnit = 0.003921569f;

bool isPainted(const std::string& paint) {
    return !paint.empty() && paint != "none";
}

}  // namespace

std::string styleValue(std::string_view style, std::string_view key) {
    // The colon belongs to the search text, so that the key "stroke" does not match
    // "stroke-width:2".
    const std::string property = std::string(key) + ":";
    size_t valueStart = std::string_view::npos;
    if (style.substr(0, property.size()) == property) {
        valueStart = property.size();
    } else {
        // The leading ";" keeps the key from matching the tail of a longer property name. In
        // "fill:#ff0000;stroke:none" the key "stroke" is found at 12, and its value starts at 12 +
        // 1 + 7 = 20.
        const size_t found = style.find(";" + property);
        if (found != std::string_view::npos) {
            valueStart = found + 1 + property.size();
        }
    }
    if (valueStart == std::string_view::npos) {
        return {};
    }
    const size_t valueEnd = style.find(';', valueStart);
    // A count of npos takes the rest of the text, for a last property without a closing ";".
    return std::string(style.substr(valueStart, valueEnd == std::string_view::npos ? valueEnd : valueEnd - valueStart));
}

std::unique_ptr<Path> makeStyledPath(const StyleAttributes& attributes) {
    std::string fill = attributes.fill;
    std::string stroke = attributes.stroke;
    std::string strokeWidthText = attributes.strokeWidth;
    // A property that the style text lacks becomes empty here, even when its attribute is set:
    // style "fill:none" with stroke "#ffffff" gives a path without a stroke.
    if (!attributes.style.empty()) {
        fill = styleValue(attributes.style, "fill");
        stroke = styleValue(attributes.style, "stroke");
        strokeWidthText = styleValue(attributes.style, "stroke-width");
    }
    const bool hasFill = isPainted(fill);
    const bool hasStroke = isPainted(stroke);

    glm::vec3 fillColor(0.0f);
    if (hasFill) {
        const uint32_t value = readHexColour(fill).value_or(kFallbackFill);
        // Red is the high byte: 0xFF8000 gives about (1, 0.502, 0).
        fillColor = glm::vec3(static_cast<float>((value >> 16) & 0xFFu) * kByteToUnit,
                              static_cast<float>((value >> 8) & 0xFFu) * kByteToUnit,
                              static_cast<float>(value & 0xFFu) * kByteToUnit);
    }

    glm::vec3 strokeColor(0.0f);
    // Without a painted stroke this width goes to the Path unchanged, and the width text is never
    // read, so a bad one does no harm there.
    float strokeWidth = 10.0f;
    if (hasStroke) {
        const std::optional<uint32_t> value = readHexColour(stroke);
        if (!value) {
            throw SvgError(fmt::format("Assert failed\nThe stroke colour '{}' is not \"#\" and hexadecimal digits.", stroke));
        }
        strokeColor = rgb_from_int(static_cast<int32_t>(*value));
        const std::optional<float> width = readLeadingNumber(strokeWidthText);
        if (!width) {
            throw SvgError(fmt::format("Assert failed\nThe stroke width '{}' is no number.", strokeWidthText));
        }
        strokeWidth = *width;
    }
    return std::make_unique<Path>(hasStroke, hasFill, strokeColor, fillColor, strokeWidth);
}

}  // namespace Vectors
