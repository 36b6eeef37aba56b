/*
 * Finds the six image files of a cube map by testing naming schemes against the files that exist.
 * FindCubeFaceFiles builds one scheme's names at a time and returns the first complete set, so
 * faces spread over two schemes do not count as found. Reporting a failure is left to the caller,
 * with MissingCubeFacesMessage supplying the text.
 */
#include "util/texture/cube_face_files.h"

#include <stdexcept>

#include "util/data/data.h"

namespace {

using Suffixes = std::array<const char*, 6>;

// Row order is the priority when several complete sets exist; column order is the face index, so
// both must survive an edit.
constexpr std::array<Suffixes, kCubeFaceNameSchemes> kSchemes{{
    {"negx", "posx", "negy", "posy", "negz", "posz"},
    {"nx", "px", "ny", "py", "nz", "pz"},
    {"left", "right", "down", "up", "back", "front"},
    {"left", "right", "bottom", "top", "back", "front"},
    {"left_0", "right_0", "bottom_0", "top_0", "back_0", "front_0"},
}};

}  // namespace

const std::array<const char*, 6>& CubeFaceSuffixes(int scheme) {
    if (scheme < 0 || scheme >= kCubeFaceNameSchemes) throw std::out_of_range("cube face naming scheme");
    return kSchemes[static_cast<size_t>(scheme)];
}

CubeFaceNames CubeFaceFileNames(const std::string& basePath, const std::string& extension, int scheme) {
    CubeFaceNames names;
    const Suffixes& suffixes = CubeFaceSuffixes(scheme);
    for (size_t face = 0; face < names.size(); ++face) {
        // No separator is added before the suffix: "sky_" with "png" and scheme 1 starts with
        // "sky_nx.png".
        names[face] = basePath + suffixes[face] + "." + extension;
    }
    return names;
}

bool all_files_exist(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (!FileExists(path)) return false;
    }
    return true;
}

std::optional<CubeFaceNames> FindCubeFaceFiles(const std::string& basePath, const std::string& extension) {
    for (int scheme = 0; scheme < kCubeFaceNameSchemes; ++scheme) {
        CubeFaceNames names = CubeFaceFileNames(basePath, extension, scheme);
        if (all_files_exist(std::vector<std::string>(names.begin(), names.end()))) return names;
    }
    return std::nullopt;
}

std::string MissingCubeFacesMessage(const std::string& basePath, const std::string& extension) {
    return "Could not find cubemap files with path " + basePath + "[negx|left]." + extension;
}
