// Node-heavy glTF files written at run time: many nodes sharing one triangle mesh, laid out as
// groups under one root or as a single chain, for the import's scale tests and benchmark.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

// The shape of a generated file: node i's name ("" for none) and children, and whether it shows
// the triangle mesh. Every node has a translation and a rotation made from its index.
struct NodeGraph {
    std::vector<std::string> names;
    std::vector<std::vector<size_t>> children;
    std::vector<bool> meshes;
    size_t size() const { return names.size(); }
};

// Node 0 is the root, nodes 1..groups its children, and each group holds `perGroup` leaves with
// the mesh. Groups are named "group<k>", leaves "g<group>-leaf" (the same name within a group) or,
// with `uniqueNames`, "g<group>-leaf<k>".
NodeGraph GroupedNodes(size_t groups, size_t perGroup, bool uniqueNames = false);
// Node i the only child of node i - 1, all named "link" (or, with `uniqueNames`, "link<i>"); only
// the last one shows the mesh.
NodeGraph ChainedNodes(size_t depth, bool uniqueNames = false);

// Node i's local matrix as the import builds it from the file: identity x translation x rotation,
// GLM's products.
glm::mat4 NodeGraphLocal(size_t index);

// Writes the graph as "<dir>/<stem>.gltf" with its buffer in "<stem>.bin"; returns the ".gltf" path.
std::string WriteNodeGraph(const std::filesystem::path& dir, const std::string& stem, const NodeGraph& graph);
// Writes the graph as "<dir>/<stem>.glb", its buffer in the binary chunk; returns the path.
std::string WriteNodeGraphGlb(const std::filesystem::path& dir, const std::string& stem, const NodeGraph& graph);
