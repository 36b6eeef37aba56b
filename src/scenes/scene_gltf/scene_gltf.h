// GLTF: the model viewer, the one scene of the internal debug production. It shows one model of its
// list at a time, each in its own world (GltfScene), with the render switches, cameras and texture
// debug views on keys and a help overlay that lists them. Only model 0 is listed when the data
// comes from the pack; in plain-file mode the whole list is, and F5/F6 or Page Up/Down cycle it.
//
// Tracks: "gltfNumLights" (1), how many of the world's lights are on; "gltfLightControl" (0), above
// 0.5 the first default light follows the common light tracks instead of orbiting the model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenes/scene.h"
#include "scenes/scene_gltf/gltf_scene.h"
#include "scenes/scene_gltf/viewer_keys.h"

class Text;

class GLTF : public Scene {
public:
    static constexpr const char* kModelZero = "data/models/polycrate/free/Low_Poly_Vehicles/Muscle/Muscle.fbx";

    GLTF();
    ~GLTF() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    void addModel(const std::string& path, bool instancedGrid);

    const std::vector<std::unique_ptr<GltfScene>>& models() const noexcept { return models_; }
    uint32_t currentModel() const noexcept { return current_; }
    const ViewerSwitches& switches() const noexcept { return switches_; }

private:
    void handleKeys();
    void reloadEnvironment(GltfScene& record);
    void moveDefaultLights(GltfScene& record, double seconds);
    void applySwitches(GltfScene& record);
    void drawOverlay(const GltfScene& record);

    std::vector<std::unique_ptr<GltfScene>> models_;
    uint32_t current_ = 0;
    ViewerSwitches switches_;
    std::unique_ptr<Text> overlay_;
};
