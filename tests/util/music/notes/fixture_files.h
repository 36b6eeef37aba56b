// Fixture files of the note tests (tests/util/music/notes/fixtures, read from the project root).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The fixtures' folder, relative to the project root.
inline const std::string kFixtures = "tests/util/music/notes/fixtures/";

std::vector<uint8_t> read_fixture(const std::string& name);

// The content of gzip-compressed bytes.
std::vector<uint8_t> gunzip(std::span<const uint8_t> packed);

std::vector<uint8_t> bytes_of(const std::string& text);
