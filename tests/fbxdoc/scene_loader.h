// Loads bytes into a scene owned by a unique_ptr (released with IScene::destroy).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fbxdoc/load_scene.h"

namespace fbxtest {

struct SceneDeleter {
    void operator()(fbxdoc::IScene* scene) const { scene->destroy(); }
};
using ScenePtr = std::unique_ptr<fbxdoc::Scene, SceneDeleter>;

inline ScenePtr load(const std::vector<uint8_t>& bytes) {
    return ScenePtr(static_cast<fbxdoc::Scene*>(fbxdoc::loadScene(bytes.data(), bytes.size())));
}

inline ScenePtr load(const std::string& text) {
    return ScenePtr(static_cast<fbxdoc::Scene*>(
        fbxdoc::loadScene(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
}

// An ASCII document of version 7400 with the given "Objects" and "Connections" lines.
inline std::string asciiDocument(const std::string& objects, const std::string& connections = "") {
    return "FBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n" + objects + "}\nConnections:  {\n" +
           connections + "}\n";
}

// The object of an id, null when the id has none.
template <typename T = fbxdoc::Object>
const T* objectOf(const fbxdoc::Scene& scene, uint64_t id) {
    const fbxdoc::ObjectEntry* entry = scene.object_map.find(id);
    return entry ? static_cast<const T*>(entry->object) : nullptr;
}

inline std::string str(const fbxdoc::DataSpan& s) {
    return s.begin ? std::string(reinterpret_cast<const char*>(s.begin), s.size()) : std::string();
}

}  // namespace fbxtest
