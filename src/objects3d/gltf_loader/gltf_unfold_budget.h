// What one glTF import may unfold from the bytes it reads: accessor values copied out (an accessor
// may be named again and again), decoded images and their texture copies together stay within the
// unfold allowance of the bytes of the file and its external files. A small file that names a
// large accessor or image many times is refused instead of exhausting memory.
//
//   GltfUnfoldBudget budget(fileBytes);
//   budget.AddInput(externalBufferBytes);
//   budget.Charge(values * sizeof(float), "GLTF accessor {}", 3);   // throws GltfRefusal when over
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "util/unfold_budget.h"

class GltfUnfoldBudget {
public:
    explicit GltfUnfoldBudget(uint64_t inputBytes) noexcept : _input(inputBytes) {}

    void AddInput(uint64_t bytes) noexcept { _input += bytes; }
    // Counts `bytes` more; over the budget the import is refused, naming what the label formats
    // to (formatted only then: imports charge every accessor they read).
    template <typename... Args>
    void Charge(uint64_t bytes, fmt::format_string<Args...> label, Args&&... args) {
        if (bytes <= Allowed() && _used <= Allowed() - bytes) {
            _used += bytes;
            return;
        }
        Refuse(fmt::format(label, std::forward<Args>(args)...));
    }
    uint64_t Allowed() const noexcept { return UnfoldAllowance(_input); }

private:
    [[noreturn]] void Refuse(std::string_view what) const;

    uint64_t _input = 0;
    uint64_t _used = 0;
};
