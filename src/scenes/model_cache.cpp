#include "scenes/model_cache.h"

#include "objects3d/objects3d.h"
#include "objects3d/scene_node.h"

std::string model_path_stem(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (name == "." || name == "..") {
        return name;
    }
    const size_t dot = name.rfind('.');
    // A leading dot starts the name, not an extension.
    if (dot == std::string::npos || dot == 0) {
        return name;
    }
    return name.substr(0, dot);
}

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
    return models_.emplace(std::move(path), std::move(model)).first->second;
}

std::shared_ptr<SceneNode>& ModelCache::addTo(Objects3D& world, std::string path) {
    const std::string stem = model_path_stem(path);
    std::shared_ptr<SceneNode>& node = world.AddChildObjects3D(get(std::move(path)));
    node->name = stem;
    return node;
}
