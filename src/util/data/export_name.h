// The file name under which a packed file is exported into the current folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether a packed name is a music file that "Get mp3" exports: it ends in ".mp3" (case as the
// music loader compares extensions), wherever it lies.
bool is_mp3_name(std::string_view packedName) noexcept;

// The last component of a packed name, split at "/" and "\" alike. Empty for a name that is
// absolute ("/x", "\x", "C:x") or leaves no safe file name ("", ".", "..", a zero byte), so that an
// export never writes outside the current folder.
std::optional<std::string> export_file_name(std::string_view packedName);
