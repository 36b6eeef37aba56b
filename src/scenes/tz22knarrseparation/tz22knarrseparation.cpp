/*
 * Plays the parting of two rocket stages above the Earth, with every pose worked out from track
 * values. init loads the models, hides what is not to be seen, and records the stages' start poses
 * before the nozzle emitters are attached. draw then rebuilds each pose from those starts and the
 * current tracks, drives both emitters from one reading of their tracks, and draws the graph last.
 * Since no pose builds on the previous frame's, jumping about in the music gives the same picture
 * for the same track values.
 */
#include "scenes/tz22knarrseparation/tz22knarrseparation.h"

#include <string>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "objects3d/material.h"
#include "objects3d/node_effects/particle_emitter.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/model_cache.h"
#include "scenes/scene_bodies.h"
#include "scenes/tz22rocket/rocket_emitters.h"
#include "scenes/tz22rocket/rocket_parts.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

// Names and defaults are paired by index and init's loop runs over the names, so both arrays need
// the same length and order; the fourth pair, for example, opens "lnchEarthSize" with 10.
const char* const kOwnTracks[] = {"lnchSeparation", "lnchElevation", "lnchEarthDist", "lnchEarthSize",
                                  "lnchEarthXrot", "lnchEarthYrot", "lnchCloudSize", "lnchCloudRotation"};
constexpr float kOwnDefaults[] = {0.0f, 0.0f, 500.0f, 10.0f, 0.0f, 0.0f, 1.1f, 0.0f};

void hide(SceneNode& node) {
    node.visible = false;
    node.enabled = false;
}

}  // namespace

// The scale acts on the model first, then the y turn, the x turn and the shift, so the distance is
// neither scaled nor turned. With distance 500, size 10 and no rotation, the model point (0, 1, 0)
// lands at (0, -490, 0).
glm::mat4 earthPose(float distance, float xRotation, float yRotation, float size) {
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -distance, 0.0f));
    pose = glm::rotate(pose, xRotation, glm::vec3(1.0f, 0.0f, 0.0f));
    pose = glm::rotate(pose, yRotation, glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::scale(pose, glm::vec3(size));
}

glm::mat4 cloudPose(float distance, float rotation, float cloudSize, float size) {
    // The shell grows with the Earth's size: the default tracks give 1.1 x 10 x 0.1 = 1.1.
    const float scale = cloudSize * size * 0.1f;
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -distance, 0.0f));
    pose = glm::rotate(pose, rotation, glm::normalize(glm::vec3(0.2f, 0.7f, 0.4f)));
    return glm::scale(pose, glm::vec3(scale));
}

Tz22KnarrSeparation::Tz22KnarrSeparation() = default;
Tz22KnarrSeparation::~Tz22KnarrSeparation() = default;

std::unique_ptr<Scene> makeTz22KnarrSeparation() {
    return std::make_unique<Tz22KnarrSeparation>();
}

void Tz22KnarrSeparation::init() {
    openEmitterTracks(*music, EmitterSet::Nozzle);
    for (size_t i = 0; i < std::size(kOwnTracks); ++i) music->open_track(kOwnTracks[i], kOwnDefaults[i], true);

    world_._model.AddCamera();
    world_._model.AddLight();
    earth_ = modelCache->addTo(world_, kEarthFile);

    auto cloudMaterial = std::make_shared<Material>();
    cloudMaterial->alpha_mode = AlphaMode::Blend;
    cloudMaterial->blend_src = 0x0302;  // source alpha
    cloudMaterial->blend_dst = 0x0303;  // one minus source alpha
    cloudMaterial->base_color_texture = std::make_shared<Texture>(kCloudTexture, true, true);
    const std::shared_ptr<Primitive> sphere = Primitive::MakeIcosahedron(1.0f, 3);
    world_.AssignMaterial(sphere, cloudMaterial);
    clouds_ = world_.AddMeshNode(world_.AddMeshWithPrimitive(sphere));
    hide(*clouds_);

    world_.Load(std::string(kRocketFolder) + kRocketName + ".glb", true, false);
    // The rocket file brings its boosters along, so they are hidden after the load; nothing in
    // this scene turns them on again.
    for (const int32_t booster : {kLeftBooster, kRightBooster}) {
        hide(*world_.GetNode(rocketPartName(kRocketName, booster)));
    }
    lowerStage_ = world_.GetNode(rocketPartName(kRocketName, kLowerStage));
    upperStage_ = world_.GetNode(rocketPartName(kRocketName, kUpperStage));
    // A stage without matrices keeps the identity as its start pose, the member's initial value.
    if (!lowerStage_->local_matrices.empty()) lowerStart_ = lowerStage_->local_matrices.front();
    if (!upperStage_->local_matrices.empty()) upperStart_ = upperStage_->local_matrices.front();

    world_.EnableSkyBox(glm::vec3(0.0f), 350.0f);
    // The nozzles are looked up by name in the loaded rocket, so this has to come after its Load.
    initNozzleEmitter();
    world_.UpdateBufferObjects();
}

void Tz22KnarrSeparation::initNozzleEmitter() {
    SceneNode& lower = *world_.GetNode(rocketNozzleName(kRocketName, kLowerStage));
    nozzleA_ = attachEmitter(*music, lower, startBlock(EmitterSet::Nozzle, 1), true);
    SceneNode& upper = *world_.GetNode(rocketNozzleName(kRocketName, kUpperStage));
    nozzleB_ = attachEmitter(*music, upper, startBlock(EmitterSet::Nozzle, 2), true);
    // The upper stage's engine sits higher up than its marker.
    upper.SetMatrix(0, raisedPose(upper.local_matrices.at(0), 37.0f));
}

void Tz22KnarrSeparation::draw() {
    beginStandardDraw(*this, world_);
    const float separation = music->get_value("lnchSeparation");
    // Both stages move by the full track value in opposite directions: at 5, the lower one goes 5
    // down and the upper one 5 up, which widens the gap by 10.
    lowerStage_->SetMatrix(0, raisedPose(lowerStart_, -separation));
    upperStage_->SetMatrix(0, raisedPose(upperStart_, separation));
    updateEmitter();

    // Distance and size are read once and passed to both poses, which keeps the cloud shell
    // centred on the Earth.
    const float distance = music->get_value("lnchEarthDist");
    const float size = music->get_value("lnchEarthSize");
    earth_->SetMatrix(0, earthPose(distance, music->get_value("lnchEarthXrot"), music->get_value("lnchEarthYrot"),
                                   size));
    clouds_->SetMatrix(0, cloudPose(distance, music->get_value("lnchCloudRotation"),
                                    music->get_value("lnchCloudSize"), size));
    world_.DrawSceneGraph();
}

void Tz22KnarrSeparation::updateEmitter() {
    const EmitterTrackValues values = readEmitterTracks(*music, EmitterSet::Nozzle);
    driveEmitter(*nozzleA_, EmitterSet::Nozzle, values, false);
    driveEmitter(*nozzleB_, EmitterSet::Nozzle, values, false);
}

void Tz22KnarrSeparation::resize(int newWidth, int newHeight) {
    resize3D(*this, world_, newWidth, newHeight);
}
