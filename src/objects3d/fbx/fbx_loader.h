// FBX_Loader: imports one FBX file (binary or text) into a scene store.
//
//   fbx::FBX_Loader loader(path, store);   // the whole import happens here; fatal on a bad file
//
// Appends a file node named after the path, one node per FBX node below it (local matrices in the
// engine's Y-up frame, lengths in meters) and one mesh per mesh model with one non-indexed triangle
// primitive per material partition. Nothing of the loader outlives the constructor.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class ModelData;
class SceneNode;

namespace fbxdoc {
class IScene;
class Object;
}  // namespace fbxdoc

namespace fbx {

// One reader object with the node children and the non-node resources connected to it.
struct ObjectWrapper {
    const fbxdoc::Object* object = nullptr;
    ObjectWrapper* parent = nullptr;  // not owned
    std::map<const fbxdoc::Object*, std::shared_ptr<ObjectWrapper>> child_nodes;
    std::map<const fbxdoc::Object*, std::shared_ptr<ObjectWrapper>> resources;
};

class FBX_Loader {
public:
    FBX_Loader(std::string path, ModelData& model);

private:
    void Import(ModelData& model);
    void GetAndMapObjects(const fbxdoc::IScene& scene);
    void ImportNode(const ObjectWrapper& wrapper, uint32_t depth, uint32_t parent, ModelData& model);
    void ImportMesh(const ObjectWrapper& wrapper, ModelData& model, SceneNode& node);

    std::map<const fbxdoc::Object*, std::shared_ptr<ObjectWrapper>> _objects;
    std::shared_ptr<ObjectWrapper> _root;
    std::string _path;
    float _metersPerUnit = 1.0f;
    glm::mat4 _axis{1.0f};
    std::unordered_map<const fbxdoc::Object*, uint32_t> _nodeIndices;
};

// The importer entry that Objects3D::LoadFBX runs.
void ImportFBX(const std::string& path, ModelData& model);

}  // namespace fbx
