// ModelData: the scene store of one world.
//
//   ModelData store;
//   store.AddMasterNode();                                      // node 0, the root
//   auto& node = store.AddNode("lamp");                         // no parent yet
//   store.LinkChild(0, node->index);                            // now drawn under node 0
//   auto& mesh = store.AddMesh();
//   auto [materialIndex, material] = store.GetDefaultMaterial();
//
// Seven append-only lists whose elements refer to each other by index: nothing is ever removed or
// reordered, so an index stays valid for the life of the store. Adders return a reference to the
// new list entry (valid until that list grows again); the element itself lives as long as the store
// or longer, where it is shared. Node i always has `index` i.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects3d/animation.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"

class Camera;
class Light;

class ModelData {
public:
    ModelData() = default;
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;
    ~ModelData();

    std::shared_ptr<Camera>& AddCamera();
    std::shared_ptr<Light>& AddLight();
    std::shared_ptr<Primitive>& AddPrimitive();
    std::unique_ptr<Mesh>& AddMesh();
    // A node named so, with `index` the current node count and no parent.
    std::shared_ptr<SceneNode>& AddNode(std::string name);
    std::unique_ptr<Animation>& AddAnimation();
    // Node 0, "Master node". Throws std::runtime_error("Tried to add master node to non-empty nodes
    // list") when there are nodes already.
    std::shared_ptr<SceneNode>& AddMasterNode();
    // The index and the material of the default material (preset DefaultWhite), made on first call.
    std::pair<int32_t, std::shared_ptr<Material>> GetDefaultMaterial();

    // Appends `child` to the children of `parent` and makes `parent` its parent. Fatal when either
    // index lies outside the node list, when the child has another parent already, or when the link
    // would close a cycle (the child is the parent or one of its ancestors). The cycle test walks up
    // from the parent and down the child's subtree by turns and stops with the first walk that ends,
    // so linking a chain or a fan of n nodes, in any order, costs O(n log n) steps in all.
    void LinkChild(uint32_t parent, uint32_t child);

    // Fatal unless every channel can be sampled: at least one key, ascending times, a target node in
    // the node list, a known path and interpolation, stride 3 for translation and scale and 4 for
    // rotation, and exactly keys x values-per-key values (three times as many for a cubic spline;
    // for weights, a whole number of values per key).
    void CheckAnimation(const Animation& animation) const;

    std::vector<std::shared_ptr<Camera>> cameras;
    std::vector<std::shared_ptr<Light>> lights;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Primitive>> primitives;
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<SceneNode>> nodes;
    std::vector<std::unique_ptr<Animation>> animations;
    int32_t default_material = -1;

private:
    // The down walk of the cycle test: node and the position of its next child (storage reused).
    std::vector<std::pair<uint32_t, std::size_t>> _link_walk;
};
