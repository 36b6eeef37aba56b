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
#include <vector>

class ModelData;
class SceneNode;

// How many taken names the name tables of this thread have compared a name with so far: the cost
// of naming, which stays a small multiple of the names looked up (a test's measure).
uint64_t NodeNameComparisons() noexcept;

// A set of names viewed where their owners keep them, in one open-addressed table (an import adds
// a name per node: no allocation per name). The viewed strings must outlive the set.
class NodeNameSet {
public:
    explicit NodeNameSet(size_t expected);
    bool Contains(std::string_view name) const;
    // False when the name is in the set already.
    bool Insert(std::string_view name);

private:
    size_t Slot(std::string_view name) const;  // the name's slot, or the empty one where it would go
    std::vector<std::string_view> _slots;       // a null view marks an empty slot
    size_t _count = 0;
};

class GltfNodeNames {
public:
    // `coming`: how many nodes are about to be added (room is taken for their names).
    explicit GltfNodeNames(ModelData& model, size_t coming = 0);

    // Appends a node (ModelData::AddNode) named with the first free name of the series.
    std::shared_ptr<SceneNode>& AddNode(std::string base);

private:
    ModelData& _model;
    NodeNameSet _taken;  // the store's node names, viewed in the nodes
    // Per base found taken, the first number not yet seen taken: every lower number is.
    std::unordered_map<std::string, uint32_t> _next;
};
