#include "objects3d/gltf_loader/gltf_node_names.h"

#include <fmt/format.h>

#include "objects3d/model_data.h"

GltfNodeNames::GltfNodeNames(const ModelData& model, size_t coming) {
    _taken.reserve(model.nodes.size() + coming);
    for (const auto& node : model.nodes) _taken.insert(node->name);
}

std::string GltfNodeNames::Make(const std::string& base) {
    if (_taken.insert(base).second) return base;
    // Names are only ever added, so the numbers found taken before stay taken: each base resumes
    // where it stopped, and every name is tried at most twice (as a base and as a numbered name).
    uint32_t& next = _next.try_emplace(base, 1).first->second;
    std::string candidate = fmt::format("{}-{}", base, next);
    while (!_taken.insert(candidate).second) {
        ++next;
        candidate = fmt::format("{}-{}", base, next);
    }
    ++next;
    return candidate;
}
