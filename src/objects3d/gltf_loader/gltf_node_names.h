// Unique node names for an import: the first of base, base-1, base-2, ... that no node of the
// store bears, answered from a set of the names taken instead of a scan of every node.
//
//   GltfNodeNames names(store);                  // takes the store's names as they are now
//   names.AddNode("car-Body");                   // a node "car-Body", then "car-Body-1", ...
//
// Valid while the store's nodes are added through AddNode and not renamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class ModelData;
class SceneNode;

class GltfNodeNames {
public:
    // `coming`: how many nodes are about to be added (room is taken for their names).
    explicit GltfNodeNames(ModelData& model, size_t coming = 0);

    // Appends a node (ModelData::AddNode) named with the first free name of the series.
    std::shared_ptr<SceneNode>& AddNode(std::string base);

private:
    ModelData& _model;
    // The names of the store's nodes, viewed where the nodes keep them.
    std::unordered_set<std::string_view> _taken;
    // Per base found taken, the first number not yet seen taken: every lower number is.
    std::unordered_map<std::string, uint32_t> _next;
};

// The name of the series at that number: base for 0, else base-number.
std::string NumberedNodeName(const std::string& base, uint32_t number);
// The number of the first name of the series, from `first` on, that no name in `taken` equals.
uint32_t FirstFreeNodeNumber(const std::unordered_set<std::string_view>& taken, const std::string& base,
                             uint32_t first = 0);
