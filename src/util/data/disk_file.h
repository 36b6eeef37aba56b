// Opening data files on this system's disk.
//
// Names are written with "/" or "\" between folders (assets authored on Windows use both); both
// open the same file here. The name itself, as used for matching and recording, is never changed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The path on disk of a data-file name: every "\" becomes "/".
std::string disk_path(std::string_view name);

// Opens a regular file for binary reading; empty when it is missing, unreadable or not a regular
// file (a folder, a device).
FileHandle open_regular_file(std::string_view name);

// The byte length of an open file, -1 when it cannot be told.
int64_t file_length(std::FILE* file) noexcept;
