// What the train scene's text target types out: from line `start` on, `progress` characters across
// the lines, the last line shown cut at what is left.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TypedLine {
    size_t line;   // index into the text lines
    size_t chars;  // characters shown from its start
    size_t row;    // 0 for the first line shown, then one per line (one y step each)

    bool operator==(const TypedLine&) const = default;
};

// The lines to print for the track values (truncated toward zero); none when progress is 0 or
// less, or start lies outside the lines.
std::vector<TypedLine> typewriter(const std::vector<std::string>& lines, float start, float progress);
// The same into `typed` (cleared first), whose storage a caller keeps from frame to frame.
void typewriter(const std::vector<std::string>& lines, float start, float progress, std::vector<TypedLine>& typed);

// The laser's iteration count for a track value: truncated toward zero.
float laser_iterations(float value);
