/*
 * Runs a rocket launch whose movement, exhaust, smoke and light all follow music tracks. init
 * loads the models, measures the world for the scene size, attaches the emitters, and measures
 * again to centre the sky box. Rocket parts are kept by key next to their start poses, and the
 * engine and fume emitters use the same keys. Each draw renders the sky, moves the rocket from its
 * start poses, drives the emitters, lets the light follow the moved rocket, and then draws the
 * graph.
 */
#include "scenes/tz22newlaunch/tz22newlaunch.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "objects3d/node_effects/particle_emitter.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_bodies.h"
#include "scenes/tz22rocket/rocket_emitters.h"
#include "scenes/tz22rocket/rocket_parts.h"
#include "util/camera/camera.h"
#include "util/color.h"
#include "util/light/light.h"
#include "util/music/music.h"
#include "util/texture/texturecube.h"

namespace {

// The position in this list matters twice: it pairs each name with its default below, and
// updateExhaustLight reads the tracks by number (0-2 position, 3-5 colour, 6 intensity, 7 range).
const char* const kExhaustTracks[] = {"exltX", "exltY", "exltZ", "exltH", "exltS", "exltL", "exltIntensity",
                                      "exltRange"};
constexpr float kExhaustDefaults[] = {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 20.0f, -1.0f};

void boundingBox(Objects3D& world, glm::vec3& min, glm::vec3& max) {
    // Resetting the corners gives init's second measurement the same starting values as its first,
    // although it reuses the variables.
    min = glm::vec3(0.0f);
    max = glm::vec3(0.0f);
    world.GetBoundingBox("", min, max);
}

}  // namespace

Tz22NewLaunch::Tz22NewLaunch() = default;
Tz22NewLaunch::~Tz22NewLaunch() = default;

std::unique_ptr<Scene> makeTz22NewLaunch() {
    return std::make_unique<Tz22NewLaunch>();
}

void Tz22NewLaunch::init() {
    // The separation scene opens these two names as well, also with 0. The first opening fixes a
    // track's default, so the values should stay equal in both scenes.
    music->open_track("lnchSeparation", 0.0f, true);
    music->open_track("lnchElevation", 0.0f, true);
    smokeNode_ = world_.AddChildNode();
    smokeNode_->name = "Smoke node";
    loadLaunchComplex();
    loadRocket();

    glm::vec3 min;
    glm::vec3 max;
    boundingBox(world_, min, max);
    // The diagonal is taken before the emitters are attached, so they have no part in it. A box of
    // 30 x 40 x 120 gives 130.
    sceneSize_ = glm::length(max - min);

    world_._model.AddCamera();
    world_._model.AddLight();
    openExhaustLightTracks();
    initEngineEmitter();
    initFumeEmitter();
    initSmokeEmitter();

    boundingBox(world_, min, max);
    sky_.init((min + max) * 0.5f, 500.0f, std::make_shared<TextureCube>(kSkyBase, "png", true, false));
    world_.UpdateBufferObjects();
}

void Tz22NewLaunch::loadLaunchComplex() {
    world_.Load(std::string(kRocketFolder) + kLaunchComplex + ".glb", true, false);
    world_.GetNode(kLaunchComplex)->SetMatrix(0, glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -6.0f)));
}

void Tz22NewLaunch::loadRocket() {
    world_.Load(std::string(kRocketFolder) + rocketName_ + ".glb", true, false);
    for (int32_t key = 0; key <= kRightBooster; ++key) {
        const std::shared_ptr<SceneNode>& node = world_.GetNode(rocketPartName(rocketName_, key));
        parts_[key] = node;
        // Falling back to the identity gives each key an entry, so the at() lookups in
        // updateRocket find a start pose even for a node without matrices.
        partStarts_[key] = node->local_matrices.empty() ? glm::mat4(1.0f) : node->local_matrices.front();
    }
}

void Tz22NewLaunch::openExhaustLightTracks() {
    exhaustLight_ = world_._model.AddLight();
    for (size_t i = 0; i < std::size(kExhaustTracks); ++i) {
        music->open_track(kExhaustTracks[i], kExhaustDefaults[i], true);
    }
}

void Tz22NewLaunch::initEngineEmitter() {
    openEmitterTracks(*music, EmitterSet::Engine);
    for (int32_t key = kLowerStage; key <= kRightBooster; ++key) {
        SceneNode& nozzle = *world_.GetNode(rocketNozzleName(rocketName_, key));
        engines_[key] = attachEmitter(*music, nozzle, startBlock(EmitterSet::Engine, key), true);
        // The upper stage's engine sits higher up than its marker.
        if (key == kUpperStage) nozzle.SetMatrix(0, raisedPose(nozzle.local_matrices.at(0), 37.0f));
    }
}

void Tz22NewLaunch::initFumeEmitter() {
    openEmitterTracks(*music, EmitterSet::Fume);
    for (int32_t key = kLowerStage; key <= kRightBooster; ++key) {
        SceneNode& nozzle = *world_.GetNode(rocketNozzleName(rocketName_, key));
        fumes_[key] = attachEmitter(*music, nozzle, startBlock(EmitterSet::Fume, key), true);
    }
}

void Tz22NewLaunch::initSmokeEmitter() {
    openEmitterTracks(*music, EmitterSet::Smoke);
    // The smoke hangs on a node of its own, which updateRocket does not move, so it stays behind
    // when the rocket rises.
    smoke_.push_back(attachEmitter(*music, *smokeNode_, startBlock(EmitterSet::Smoke, 1), false));
}

// updateRocket has to run before updateExhaustLight, which reads the matrix of part 0; the other
// way round the light would trail the rocket by a frame. The sky box takes its camera after the
// frame has been set up.
void Tz22NewLaunch::draw() {
    beginDrawAtSize(*this, world_, sceneSize_);
    sky_.rotation = music->get_value("sceneSkyBoxRot");
    sky_.setCamera(world_._model.cameras.at(0), width, height, aspect);
    sky_.render(music->get_beats());
    updateRocket();
    updateEngineEmitter();
    updateFumeEmitter();
    updateSmokeEmitter();
    updateExhaustLight();
    world_.DrawSceneGraph();
}

void Tz22NewLaunch::updateRocket() {
    // Part 0 carries the elevation. The pose is built from the stored start, not from the current
    // matrix, so the height equals the track value and does not add up over frames.
    parts_.at(0)->SetMatrix(0, raisedPose(partStarts_.at(0), music->get_value("lnchElevation")));
    const float separation = music->get_value("lnchSeparation");
    for (const int32_t key : {kLeftBooster, kRightBooster}) {
        parts_.at(key)->SetMatrix(0, boosterPose(partStarts_.at(key), separation, key));
    }
}

void Tz22NewLaunch::updateEngineEmitter() {
    const EmitterTrackValues values = readEmitterTracks(*music, EmitterSet::Engine);
    // The first engine keeps its start alpha.
    for (const auto& [key, emitter] : engines_) driveEmitter(*emitter, EmitterSet::Engine, values, key == 1);
}

void Tz22NewLaunch::updateFumeEmitter() {
    const EmitterTrackValues values = readEmitterTracks(*music, EmitterSet::Fume);
    for (const auto& [key, emitter] : fumes_) driveEmitter(*emitter, EmitterSet::Fume, values, false);
}

void Tz22NewLaunch::updateSmokeEmitter() {
    const EmitterTrackValues values = readEmitterTracks(*music, EmitterSet::Smoke);
    for (const auto& emitter : smoke_) driveEmitter(*emitter, EmitterSet::Smoke, values, false);
}

void Tz22NewLaunch::updateExhaustLight() {
    const auto value = [&](size_t index) { return music->get_value(kExhaustTracks[index]); };
    // The track position is an offset in part 0's frame, and w = 1 lets the part's translation act
    // on it: with the part moved up by 10 and unturned, the offset (0, -2, 0) gives (0, 8, 0).
    const glm::vec4 position = parts_.at(0)->local_matrices.at(0) * glm::vec4(value(0), value(1), value(2), 1.0f);
    Light& light = *exhaustLight_;
    light.SetPosition(glm::vec3(position));
    light.UpdateMatrices();
    // The planes scale with the scene: a size of 130 gives 0.13 and 260.
    light.SetNearFar(sceneSize_ * 0.001f, sceneSize_ * 2.0f);
    light.color = hsl_to_rgb(glm::vec3(value(3), value(4), value(5)));
    light.intensity = value(6);
    light.range = value(7);
}

void Tz22NewLaunch::resize(int newWidth, int newHeight) {
    resize3D(*this, world_, newWidth, newHeight);
}
