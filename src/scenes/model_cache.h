// ModelCache: the 3D models that the scenes of one production share, each loaded once and kept
// by its file path for the manager's life.
//
//   std::shared_ptr<Objects3D>& earth = modelCache->get("data/scenes/earth/earth.glb");
//   std::shared_ptr<SceneNode>& node = modelCache->addTo(world, "data/scenes/earth/earth.glb");
//   // node shows the shared model under the world's node 0 and is named "earth"
//
// Paths are keys as given: "a/b.glb" and "a\\b.glb" are two entries and two loads. A load that
// fails ends the program through the loader and stores nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class Objects3D;
struct SceneNode;

class ModelCache {
public:
    using Loader = std::function<std::shared_ptr<Objects3D>(const std::string& path)>;

    // Loads through the world's loading constructor (the file's extension picks the importer).
    ModelCache();
    // Loads through `loader` instead (tests).
    explicit ModelCache(Loader loader);
    ~ModelCache();
    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

    std::shared_ptr<Objects3D>& get(std::string path);
    // The shared model of the path shown in the world under a new node named by the path's stem.
    std::shared_ptr<SceneNode>& addTo(Objects3D& world, std::string path);

    size_t size() const noexcept { return models_.size(); }

private:
    Loader loader_;
    std::unordered_map<std::string, std::shared_ptr<Objects3D>> models_;  // one reference each, ours
};
