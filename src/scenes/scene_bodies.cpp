/*
 * Free functions that scenes call for resizing and for starting a frame. The standard start
 * measures the world and passes its diagonal on to beginDrawAtSize, which updates camera, light
 * and common settings from the same size.
 */
#include "scenes/scene_bodies.h"

#include <cstdint>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"
#include "scenes/scene_settings.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "util/text/text.h"

void resize3D(Scene& scene, Objects3D& world, int width, int height) {
    // The qualified name bypasses virtual dispatch; a resize override that calls this function
    // would otherwise call itself without end.
    scene.Scene::resize(width, height);
    world.SetViewport(width, height, scene.aspect);
}

void resizeText(Scene& scene, Text& text, int width, int height) {
    scene.Scene::resize(width, height);
    if (static_cast<uint32_t>(width) >= 2 && static_cast<uint32_t>(height) >= 2) {
        text.Reshape(width, height);
    }
}

float beginStandardDraw(Scene& scene, Objects3D& world) {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    world.GetBoundingBox("", min, max);
    const float size = glm::length(max - min);
    beginDrawAtSize(scene, world, size);
    return size;
}

void beginDrawAtSize(Scene& scene, Objects3D& world, float size) {
    // Tested before the first update, so a failing call changes neither camera nor light.
    if (world._model.cameras.empty() || world._model.lights.empty()) {
        throw std::out_of_range("invalid vector subscript");
    }
    world._model.cameras[0]->Update(*scene.keyboard, *scene.mouse, size, *scene.music);
    UpdateLightFromSync(*world._model.lights[0], size, *scene.music);
    syncSceneSettings(world, size, *scene.music);
}
