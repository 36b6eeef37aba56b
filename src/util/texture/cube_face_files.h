// How a cube map's six face files are named: base path + face suffix + "." + extension, with the
// suffixes of one of five naming schemes, tried in order. Faces are in the engine's face order:
// -X, +X, -Y, +Y, -Z, +Z.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kCubeFaceNameSchemes = 5;

using CubeFaceNames = std::array<std::string, 6>;

// The face suffixes of scheme 0 .. 4: negx/posx/..., nx/px/..., left/right/down/up/back/front,
// left/right/bottom/top/back/front, left_0/right_0/bottom_0/top_0/back_0/front_0.
const std::array<const char*, 6>& CubeFaceSuffixes(int scheme);

// The six file names of a scheme.
CubeFaceNames CubeFaceFileNames(const std::string& basePath, const std::string& extension, int scheme);

// True when FileExists holds for every path, asked in order and stopping at the first missing one.
bool all_files_exist(const std::vector<std::string>& paths);

// The file names of the first scheme whose six files all exist, or nothing.
std::optional<CubeFaceNames> FindCubeFaceFiles(const std::string& basePath, const std::string& extension);

// "Could not find cubemap files with path " + base path + "[negx|left]." + extension.
std::string MissingCubeFacesMessage(const std::string& basePath, const std::string& extension);
