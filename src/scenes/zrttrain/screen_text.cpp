/*
 * Spends a budget of whole characters on the text, line by line, until the budget or the text runs
 * out.
 */
#include "scenes/zrttrain/screen_text.h"

#include <algorithm>
#include <cstdint>

#include "util/float_to_int.h"

void typewriter(const std::vector<std::string>& lines, float start, float progress, std::vector<TypedLine>& typed) {
    typed.clear();
    typed.reserve(lines.size());  // a row per line at most: the list grows once, not as the typing goes on
    int64_t left = truncate_to_int(progress);
    int64_t line = truncate_to_int(start);
    for (size_t row = 0; left > 0; ++row, ++line) {
        if (line < 0 || static_cast<uint64_t>(line) >= lines.size()) break;
        const auto length = static_cast<int64_t>(lines[static_cast<size_t>(line)].size());
        // With lines of 5 and 7 characters and progress 8, row 0 shows 5 and row 1 the remaining
        // 3. An empty line uses up a row but none of the budget.
        typed.push_back({static_cast<size_t>(line), static_cast<size_t>(std::min(left, length)), row});
        left -= length;
    }
}

std::vector<TypedLine> typewriter(const std::vector<std::string>& lines, float start, float progress) {
    std::vector<TypedLine> typed;
    typewriter(lines, start, progress, typed);
    return typed;
}

float laser_iterations(float value) {
    return static_cast<float>(truncate_to_int(value));
}
