#include "objects3d/gltf_loader/gltf_unfold_budget.h"

#include "objects3d/gltf_loader/gltf_refusal.h"

void GltfUnfoldBudget::Charge(uint64_t bytes, std::string_view what) {
    if (bytes > Allowed() || _used > Allowed() - bytes)
        RefuseGltf("{} would unfold the file past {} bytes (64 x the {} bytes read + 64 MiB)", what, Allowed(), _input);
    _used += bytes;
}
