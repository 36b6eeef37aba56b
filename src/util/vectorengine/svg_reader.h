// The reader of the engine's SVG subset: the root's size, nested "g" and "switch" groups,
// "polygon" and "path" elements with their fill and stroke style. Every other element is skipped
// with its subtree; transforms of the root and groups are checked (matrix or translate) and carried
// along, but no coordinate is moved: points are used as written, with z = 0.
//
//   Vectors::SvgDrawing drawing = Vectors::readSvgText(text, "data/drawing.svg", 16.0f / 9.0f);
//
// The paths of one element come in this order: everything inside its groups (depth first), then
// its switch groups, then its own polygons, then its own paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/mat3x3.hpp>

#include "util/vectorengine/path.h"

class TiXmlElement;

namespace Vectors {

struct SvgDrawing {
    int32_t viewWidth = 200;
    int32_t viewHeight = 200;
    float minX = 100000.0f;
    float minY = 100000.0f;
    float maxX = -100000.0f;
    float maxY = -100000.0f;
    std::vector<std::unique_ptr<Path>> paths;
};

// Reads a drawing from its text; fileName only names it in messages. Throws SvgError for a refused
// drawing (see the engine's messages) and the number reader's exceptions (svg_numbers.h).
SvgDrawing readSvgText(std::string_view text, std::string_view fileName, float aspect);

// Reads the groups, polygons and paths of one element into paths; transform is the parent's.
void parseElement(const TiXmlElement& element, const glm::mat3& transform,
                  std::vector<std::unique_ptr<Path>>& paths);

// Checks a transform value and returns it composed onto the parent's.
glm::mat3 parseTransform(std::string_view value, const glm::mat3& parent);

// A new path with the element's style (svg_style.h).
std::unique_ptr<Path> parseStyle(const TiXmlElement* element);

// The view size fitted to the aspect ratio; 200 x 200 unless both sides are positive.
void fitView(float width, float height, float aspect, int32_t& viewWidth, int32_t& viewHeight);

}  // namespace Vectors
