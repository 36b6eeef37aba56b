// Why the importer refuses a glTF file: thrown by the checks inside the import steps and turned
// into the one fatal message that also names the step and the file.
//
//   if (count == 0) RefuseGltf("GLTF accessor {} is empty", index);
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/core.h>

class GltfRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <typename... Args>
[[noreturn]] void RefuseGltf(fmt::format_string<Args...> format, Args&&... args) {
    throw GltfRefusal(fmt::format(format, std::forward<Args>(args)...));
}
