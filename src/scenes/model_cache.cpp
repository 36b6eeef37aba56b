/*
 * Looks models up by path and calls the loader only on the first request for each. addTo() goes
 * through get(), so several worlds can show one loaded model.
 */
#include "scenes/model_cache.h"

#include "objects3d/objects3d.h"
#include "objects3d/scene_node.h"
#include "util/data/data_name.h"

ModelCache::ModelCache()
    : ModelCache([](const std::string& path) { return std::make_shared<Objects3D>(path); }) {}

ModelCache::ModelCache(Loader loader) : loader_(std::move(loader)) {}

ModelCache::~ModelCache() = default;

std::shared_ptr<Objects3D>& ModelCache::get(std::string path) {
    const auto found = models_.find(path);
    if (found != models_.end()) {
        return found->second;
    }
    // Loaded before it is stored, so a failed load leaves nothing behind.
    std::shared_ptr<Objects3D> model = loader_(path);
    // The reference stays valid as more models are added, because an unordered_map does not move
    // its elements when it rehashes.
    return models_.emplace(std::move(path), std::move(model)).first->second;
}

std::shared_ptr<SceneNode>& ModelCache::addTo(Objects3D& world, std::string path) {
    // Taken before the path is moved into get().
    const std::string stem = name_stem(path);
    std::shared_ptr<SceneNode>& node = world.AddChildObjects3D(get(std::move(path)));
    node->name = stem;
    return node;
}
