/*
 * Maps an absolute Windows name to its place in the data tree and takes the stem of a path,
 * working on the text alone without asking the disk. A name that does not qualify comes back byte
 * for byte, and mapping a name twice gives the same result as mapping it once.
 */
#include "util/data/data_name.h"

#include <algorithm>
#include <cctype>

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_absolute_windows_name(std::string_view name) {
    return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) != 0 && name[1] == ':' &&
           is_separator(name[2]);
}

}  // namespace

std::string data_name(std::string_view name) {
    if (!is_absolute_windows_name(name)) {
        return std::string(name);
    }
    // The first component that is exactly "data", with a separator on both sides.
    for (size_t at = 2; at + 5 < name.size(); ++at) {
        // The match is exact, so "Data" and "database" are passed over. The loop bound keeps
        // name[at + 5] inside the name.
        if (is_separator(name[at]) && name.substr(at + 1, 4) == "data" && is_separator(name[at + 5])) {
            std::string mapped(name.substr(at + 1));
            std::replace(mapped.begin(), mapped.end(), '\\', '/');
            return mapped;
        }
    }
    return std::string(name);
}

std::string name_stem(std::string_view path) {
    const size_t separator = path.find_last_of("/\\");
    const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    if (name == "." || name == "..") {
        return std::string(name);
    }
    const size_t dot = name.rfind('.');
    // A leading dot starts the name, not an extension.
    if (dot == std::string_view::npos || dot == 0) {
        return std::string(name);
    }
    return std::string(name.substr(0, dot));
}
