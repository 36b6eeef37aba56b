#include "objects3d/gltf_loader/gltf_node_names.h"

#include <bit>
#include <functional>
#include <utility>

#include "objects3d/model_data.h"

namespace {

thread_local uint64_t t_comparisons = 0;

}  // namespace

uint64_t NodeNameComparisons() noexcept { return t_comparisons; }

NodeNameSet::NodeNameSet(size_t expected) : _slots(std::bit_ceil(expected * 2 + 16)) {}

size_t NodeNameSet::Slot(std::string_view name) const {
    const size_t mask = _slots.size() - 1;
    size_t slot = std::hash<std::string_view>{}(name) & mask;
    for (; _slots[slot].data() != nullptr; slot = (slot + 1) & mask) {
        ++t_comparisons;
        if (_slots[slot] == name) break;
    }
    return slot;
}

bool NodeNameSet::Contains(std::string_view name) const { return _slots[Slot(name)].data() != nullptr; }

bool NodeNameSet::Insert(std::string_view name) {
    // At most half full: probes stay short. Growing moves the views, not the names.
    if ((_count + 1) * 2 > _slots.size()) {
        std::vector<std::string_view> old(_slots.size() * 2);
        old.swap(_slots);
        for (const std::string_view kept : old) {
            if (kept.data() != nullptr) _slots[Slot(kept)] = kept;
        }
    }
    std::string_view& slot = _slots[Slot(name)];
    if (slot.data() != nullptr) return false;
    // An empty name still needs a non-null view to mark its slot taken.
    slot = name.data() != nullptr ? name : std::string_view("");
    ++_count;
    return true;
}

namespace {

// The name of the series at that number: base for 0, else base-number.
std::string NumberedNodeName(const std::string& base, uint32_t number) {
    return number == 0 ? base : base + "-" + std::to_string(number);
}

// The number of the first name of the series, from `first` on, that is not in `taken`.
uint32_t FirstFreeNodeNumber(const NodeNameSet& taken, const std::string& base, uint32_t first) {
    uint32_t number = first;
    while (taken.Contains(NumberedNodeName(base, number))) ++number;
    return number;
}

}  // namespace

GltfNodeNames::GltfNodeNames(ModelData& model, size_t coming) : _model(model), _taken(model.nodes.size() + coming) {
    for (const auto& node : model.nodes) _taken.Insert(node->name);
}

std::shared_ptr<SceneNode>& GltfNodeNames::AddNode(std::string base) {
    // The node takes the base first; only when that is taken does it get a numbered name. The set
    // holds views of the names the nodes keep, so it is told of a name once it is final.
    std::shared_ptr<SceneNode>& node = _model.AddNode(std::move(base));
    if (_taken.Insert(node->name)) return node;
    // Names are only ever added, so the numbers found taken before stay taken: each base resumes
    // where it stopped, and every name is tried at most twice (as a base and as a numbered name).
    uint32_t& next = _next.try_emplace(node->name, 1).first->second;
    next = FirstFreeNodeNumber(_taken, node->name, next);
    node->name = NumberedNodeName(node->name, next++);
    _taken.Insert(node->name);
    return node;
}
