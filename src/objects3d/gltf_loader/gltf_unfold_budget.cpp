/*
 * Ends an over-budget Charge by throwing GltfRefusal with the allowance spelled out.
 */
#include "objects3d/gltf_loader/gltf_unfold_budget.h"

#include "objects3d/gltf_loader/gltf_refusal.h"

// Runs before the refused bytes reach _used.
void GltfUnfoldBudget::Refuse(std::string_view what) const {
    RefuseGltf("{} would unfold the file past {} bytes ({} x the {} bytes read + {} MiB)", what, Allowed(),
               kUnfoldFactor, _input, kUnfoldMiB);
}
