/*
 * Judges references by path text alone, without asking the disk. data_tree_file turns down
 * absolute and drive names first, then joins and normalises the rest and compares the result with
 * data_tree_root.
 */
#include "util/data/data_tree.h"

#include <algorithm>
#include <cctype>

namespace {

bool inside(const std::filesystem::path& candidate, const std::filesystem::path& root) {
    if (candidate.is_absolute() != root.is_absolute()) return false;
    // An empty root stands for the working folder, written "." for the comparison. Against the
    // root "data", "data/x.png" becomes "x.png" and is inside, while "x.png" becomes "../x.png"
    // and is not.
    const std::filesystem::path relative = candidate.lexically_relative(root.empty() ? "." : root);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::filesystem::path data_tree_root(const std::filesystem::path& modelFolder) {
    const std::filesystem::path folder = modelFolder.lexically_normal();
    std::filesystem::path root;
    for (const std::filesystem::path& part : folder) {
        root /= part;
        if (part == "data") return root;
    }
    if (folder.is_absolute()) return folder;
    // A folder that climbs first ("../assets/models") is bounded by the first folder it names
    // after climbing, never by the folder it climbs to: that one holds the working folder and
    // everything beside it.
    root.clear();
    for (const std::filesystem::path& part : folder) {
        root /= part;
        if (part != "..") return root == "." ? std::filesystem::path() : root;
    }
    // Only an empty folder or one made of nothing but ".." gets here, and root then equals it.
    return root;
}

DataTreeFile data_tree_file(const std::filesystem::path& modelFolder, std::string_view reference) {
    std::string slashed(reference);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    DataTreeFile file;
    if (slashed.find('\0') != std::string::npos) {
        file.refusal = "holds a zero byte";
    } else if (!slashed.empty() && slashed.front() == '/') {
        file.refusal = "is an absolute path";
    } else if (slashed.size() > 1 && slashed[1] == ':' && std::isalpha(static_cast<unsigned char>(slashed[0])) != 0) {
        file.refusal = "names a drive";
    } else {
        // Normalising resolves the ".." parts before the check; otherwise "data/../x.png" would
        // appear to start inside "data".
        file.path = (modelFolder / slashed).lexically_normal();
        if (!inside(file.path, data_tree_root(modelFolder))) file.refusal = "leaves the data tree";
    }
    if (!file.refusal.empty()) file.path.clear();
    return file;
}
