// The reader of SVG path data ("d" attributes) into the segments of a path.
//
// Commands M m L l H h V v C c S s A a Z z; an arc becomes a straight line to its end point and a
// smooth cubic takes its first control point from the contour when flattened. A command repeats
// while numbers follow it; after M or m the further points are lines.
#pragma once

#include <string_view>

#include "util/vectorengine/path.h"

namespace Vectors {

// Adds the segments of the path data to the path. Throws SvgError for refused data (unused
// numbers before a command, numbers before the first command, Q or T commands) and the number
// reader's exceptions (svg_numbers.h) for unreadable numbers.
void readPathData(std::string_view data, Path& path);

}  // namespace Vectors
