// What one glTF import may unfold from the bytes it reads: accessor values copied out (an accessor
// may be named again and again), decoded images and their texture copies together stay within
// 64 x the bytes of the file and its external files + 64 MiB. A small file that names a large
// accessor or image many times is refused instead of exhausting memory.
//
//   GltfUnfoldBudget budget(fileBytes);
//   budget.AddInput(externalBufferBytes);
//   budget.Charge(values * sizeof(float), "GLTF accessor 3");   // throws GltfRefusal when over
#pragma once

#include <cstdint>
#include <string_view>

class GltfUnfoldBudget {
public:
    static constexpr uint64_t kFactor = 64;
    static constexpr uint64_t kConstant = uint64_t{64} << 20;

    explicit GltfUnfoldBudget(uint64_t inputBytes) noexcept : _input(inputBytes) {}

    void AddInput(uint64_t bytes) noexcept { _input += bytes; }
    // Counts `bytes` more; over the budget the import is refused, naming `what`.
    void Charge(uint64_t bytes, std::string_view what);
    uint64_t Allowed() const noexcept { return kFactor * _input + kConstant; }

private:
    uint64_t _input = 0;
    uint64_t _used = 0;
};
