// The numbered source listing that goes with shader reports.
#pragma once

#include <string>
#include <string_view>

// Each line that ends in a line feed, prefixed by its number counted from 1 ("{:4}: {}", the line
// keeping its line feed). Text after the last line feed is not listed.
std::string NumberSourceLines(std::string_view text);
