// Fill and stroke styles of SVG elements.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "util/vectorengine/path.h"

namespace Vectors {

// The value of one property of a CSS-like style text ("fill:#ff0000;stroke:none"): found where
// key + ":" starts the text or follows a ";"; the text after the colon up to the next ";", not
// trimmed. Empty when the key is not there.
std::string styleValue(std::string_view style, std::string_view key);

// The style texts of one element, each empty when the element does not give it.
struct StyleAttributes {
    std::string fill;
    std::string stroke;
    std::string strokeWidth;
    std::string style;
};

// A new path with the element's style and no segments. When style is given it replaces all three
// other attributes. Throws SvgError("Assert failed" and a line that says what) for a stroke colour that is not "#" and hex
// digits, or a stroke width that does not begin with a number.
std::unique_ptr<Path> makeStyledPath(const StyleAttributes& attributes);

}  // namespace Vectors
