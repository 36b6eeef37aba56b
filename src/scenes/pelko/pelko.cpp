/*
 * Loads three animated models and plays them by the music's clock. Each init appends a camera to
 * the loaded ones; each draw measures the world, sets the animation time, updates a camera,
 * applies the common scene settings and draws the scene graph last. The settings also choose the
 * camera number, so their place in the order matters: the intro needs that number before it
 * updates a camera, and the race replaces it afterwards with its own choice.
 */
#include "scenes/pelko/pelko.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/random.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/pelko/race_cameras.h"
#include "scenes/scene_bodies.h"
#include "scenes/scene_settings.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "util/music/music.h"

namespace {

const std::string kAnimOffsetTrack = "pelkoAnimOffset";
const std::string kShakeTrack = "cameraShake";
const std::string kCameraNumberTrack = "cameraNumber";

// The size is the diagonal of the world's bounding box: a box of 3 x 4 x 12 gives 13.
float worldSize(Objects3D& world) {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    world.GetBoundingBox("", min, max);
    return glm::length(max - min);
}

// Every camera gets the same shake for one music position: the generator is seeded with the
// position before each camera.
void shakeCameras(Objects3D& world, Music& music) {
    for (const auto& camera : world._model.cameras) {
        const int32_t position = music.raw_position();
        const float shake = music.get_value(kShakeTrack);
        // glm's random functions draw from std::rand, so this seed fixes what ballRand returns. It
        // also restarts the sequence for other users of std::rand in the process.
        std::srand(static_cast<unsigned>(position));
        // A shake of 0 or less stores a zero offset, which also wipes the one left by an earlier
        // frame.
        camera->shakeOffset = shake > 0.0f ? glm::ballRand(shake) : glm::vec3(0.0f);
    }
}

}  // namespace

void PelkoScene::resize(int newWidth, int newHeight) {
    resize3D(*this, world_, newWidth, newHeight);
}

// ---------------------------------------------------------------------------------------------

void PELKO_Intro::init() {
    world_.Load(kModel, true, false);
    auto& glass = world_.GetMaterial(kGlassMaterial);
    // The two settings belong together: an alpha of 0.05 shows only when the material is blended.
    glass->base_color.a = 0.05f;
    glass->alpha_mode = AlphaMode::Blend;
    world_._model.AddCamera();
    world_.PrintStats(false, 0, 0);
}

void PELKO_Intro::draw() {
    const float size = worldSize(world_);
    world_.UpdateAnimations(static_cast<float>(music->get_seconds()));
    syncSceneSettings(world_, size, *music);
    // The index comes from the settings applied just above. at() throws for a number past the
    // list, and for a negative one too, as the cast makes it huge.
    world_._model.cameras.at(static_cast<std::size_t>(world_._camera_number))->Update(*keyboard, *mouse, size, *music);
    shakeCameras(world_, *music);
    world_.DrawSceneGraph();
}

// ---------------------------------------------------------------------------------------------

const std::string& PELKO_The_Race::staticCameraPrefix() {
    static const std::string prefix = std::string(kModelName) + "-Static_Camera_";
    return prefix;
}

void PELKO_The_Race::init() {
    music->open_track(kAnimOffsetTrack, 0.0f, true);
    world_.Load(std::string(kModelFolder) + kModelName + ".glb", true, false);

    const float size = worldSize(world_);
    // The planes scale with the model: a size of 1000 gives near 1 and far 10000. Being appended
    // last, this camera leaves the file's indices unchanged and is the one draw reaches with
    // back().
    world_._model.AddCamera()->SetNearFar(size * 0.001f, size * 10.0f);

    ModelData& model = world_._model;
    // Nodes refer to cameras by index, and the static-camera numbers are read from node names, so
    // the names are copied over before the map is built. A negative index means no camera; if two
    // nodes share a camera, the later name stays.
    for (const auto& node : model.nodes) {
        if (node->camera >= 0 && static_cast<std::size_t>(node->camera) < model.cameras.size()) {
            model.cameras[static_cast<std::size_t>(node->camera)]->name = node->name;
        }
    }
    std::vector<std::string> names;
    names.reserve(model.cameras.size());
    for (const auto& camera : model.cameras) {
        names.push_back(camera->name);
    }
    staticCameras_ = mapStaticCameras(names, staticCameraPrefix());
    // The map was built from this same list, so its index is valid here. Camera 15 gets a near
    // plane at 40 % of its distance, 0.1 becoming 0.04, so that close geometry is not cut away.
    if (const auto closeUp = staticCameras_.find(15); closeUp != staticCameras_.end()) {
        Camera& camera = *model.cameras[static_cast<std::size_t>(closeUp->second)];
        camera.SetNearFar(camera.zNear * 0.4f, camera.zFar);
    }

    for (const auto& animation : model.animations) {
        for (const char* car : kCars) {
            const std::string prefix(car);
            // The whole name must match, so the cars' other animations keep their state.
            if (animation->name == prefix + ":Wheel_Front_Left|Base Stack|DefaultLayer" ||
                animation->name == prefix + ":Wheel_Front_Right|Base Stack|DefaultLayer" ||
                animation->name == prefix + ":Wheels_Back|Base Stack|DefaultLayer") {
                animation->enabled = false;
            }
        }
    }
    for (const auto& light : model.lights) {
        if (light->intensity < 1e-8f) {
            light->intensity = 1.0f;
        }
        // Negative ranges pass this test as well, so everything below the threshold ends as
        // exactly -1.
        if (light->range < 1e-8f) {
            light->range = -1.0f;
        }
    }
    for (const auto& material : model.materials) {
        material->double_sided = false;
        // This works on the loaded value and must happen once per load: a second pass would take
        // 0.1 from 0.4 on to 0.99.
        material->base_color.a = thickenedAlpha(material->base_color.a);
    }
    for (const char* road : {"road_double_center", "road_full_center", "road_stipple_center"}) {
        world_.GetMaterial(road)->roughness = 0.92f;
    }
    world_.PrintStats(false, 0, 0);
}

void PELKO_The_Race::draw() {
    const float size = worldSize(world_);
    const double time = raceAnimationTime(music->get_seconds(), music->get_value(kAnimOffsetTrack), music->bpm);
    world_.UpdateAnimations(static_cast<float>(time));
    world_._model.cameras.back()->Update(*keyboard, *mouse, size, *music);
    syncSceneSettings(world_, size, *music);
    // This has to follow syncSceneSettings, whose choice is passed in as the fallback, and precede
    // the drawing, which uses the result.
    world_._camera_number = raceCameraIndex(staticCameras_, music->get_int(kCameraNumberTrack), world_._camera_number,
                                            world_._model.cameras.size());
    world_.DrawSceneGraph();
}

// ---------------------------------------------------------------------------------------------

void PELKO_Greetings::init() {
    world_.Load(kModel, true, false);
    world_._model.AddCamera();
    world_.PrintStats(false, 0, 0);
}

void PELKO_Greetings::draw() {
    const float size = worldSize(world_);
    world_.UpdateAnimations(static_cast<float>(music->get_seconds()));
    // Only the appended camera is updated here, whichever one the settings select for drawing.
    world_._model.cameras.back()->Update(*keyboard, *mouse, size, *music);
    syncSceneSettings(world_, size, *music);
    world_.DrawSceneGraph();
}
