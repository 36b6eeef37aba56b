// The productions table: which scene classes, in list order, each production number plays. The
// position of a class in its list is the scene number that the ActiveScene tracks select.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The scene classes of a production, index 0 first; empty for a number that names no production
// (1, 2, negative and anything past the table).
const std::vector<std::string>& production_scene_classes(int32_t production);
