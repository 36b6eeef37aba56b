/*
 * Picks music files by their ending and reduces packed names to a bare file name, from the text
 * alone.
 */
#include "util/data/export_name.h"

namespace {

bool is_absolute(std::string_view name) noexcept {
    const bool rooted = !name.empty() && (name[0] == '/' || name[0] == '\\');
    // Any letter and colon count, even without a separator: "C:x.mp3" is relative to a drive's own
    // folder.
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    return rooted || drive;
}

}  // namespace

bool is_mp3_name(std::string_view packedName) noexcept {
    return packedName.ends_with(".mp3");
}

std::optional<std::string> export_file_name(std::string_view packedName) {
    if (is_absolute(packedName)) {
        return std::nullopt;
    }
    const size_t lastSeparator = packedName.find_last_of("/\\");
    const std::string_view bare =
        lastSeparator == std::string_view::npos ? packedName : packedName.substr(lastSeparator + 1);
    // A name that ends in a separator, such as "music/", leaves an empty component and is refused.
    if (bare.empty() || bare == "." || bare == ".." || bare.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(bare);
}
