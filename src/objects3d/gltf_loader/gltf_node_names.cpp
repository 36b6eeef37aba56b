#include "objects3d/gltf_loader/gltf_node_names.h"

#include <utility>

#include "objects3d/model_data.h"

std::string NumberedNodeName(const std::string& base, uint32_t number) {
    return number == 0 ? base : base + "-" + std::to_string(number);
}

uint32_t FirstFreeNodeNumber(const std::unordered_set<std::string_view>& taken, const std::string& base,
                             uint32_t first) {
    uint32_t number = first;
    while (taken.contains(NumberedNodeName(base, number))) ++number;
    return number;
}

GltfNodeNames::GltfNodeNames(ModelData& model, size_t coming) : _model(model) {
    _taken.reserve(model.nodes.size() + coming);
    for (const auto& node : model.nodes) _taken.insert(node->name);
}

std::shared_ptr<SceneNode>& GltfNodeNames::AddNode(std::string base) {
    // The node takes the base first; only when that is taken does it get a numbered name. The set
    // holds views of the names the nodes keep, so it is told of a name once it is final.
    std::shared_ptr<SceneNode>& node = _model.AddNode(std::move(base));
    if (_taken.insert(node->name).second) return node;
    // Names are only ever added, so the numbers found taken before stay taken: each base resumes
    // where it stopped, and every name is tried at most twice (as a base and as a numbered name).
    uint32_t& next = _next.try_emplace(node->name, 1).first->second;
    next = FirstFreeNodeNumber(_taken, node->name, next);
    node->name = NumberedNodeName(node->name, next++);
    _taken.insert(node->name);
    return node;
}
