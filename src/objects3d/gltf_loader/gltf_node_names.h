// Unique node names for an import: the first of base, base-1, base-2, ... that no node of the
// store bears, answered from a set of the names taken instead of a scan of every node.
//
//   GltfNodeNames names(store);                       // takes the store's names as they are now
//   store.AddNode(names.Make("car-Body"));            // "car-Body", then "car-Body-1", ...
//
// Valid while the store's names change only through Make (nodes named by it are added right away).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class ModelData;

class GltfNodeNames {
public:
    // `coming`: how many names are about to be made (room is taken for them).
    explicit GltfNodeNames(const ModelData& model, size_t coming = 0);

    // The first free name of the series, taken from now on.
    std::string Make(const std::string& base);

private:
    std::unordered_set<std::string> _taken;
    // Per base found taken, the first number not yet seen taken: every lower number is.
    std::unordered_map<std::string, uint32_t> _next;
};
