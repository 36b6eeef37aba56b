/*
 * Turns a planet and animates a train of cubes in time with the music. init loads both models and
 * hands the cube's node and material to the train. Each draw sets the planet's angle and lets the
 * train update before the scene graph is drawn, so both show the current beat.
 */
#include "scenes/tz22fftplanet/tz22fftplanet.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/scene_node.h"
#include "scenes/scene_bodies.h"
#include "util/music/music.h"

namespace {

constexpr const char* kRotationTrack = "fftrPlanetRotation";

}  // namespace

// The angle is in radians and absolute: the track's default of 1.0 stands for about 57 degrees,
// not for a turn per frame.
glm::mat4 fftPlanetRotation(float angle) {
    return glm::rotate(glm::mat4(1.0f), angle, glm::normalize(glm::vec3(0.1f, 0.9f, 0.3f)));
}

Tz22FftPlanet::Tz22FftPlanet() = default;
Tz22FftPlanet::~Tz22FftPlanet() = default;

void Tz22FftPlanet::resize(int newWidth, int newHeight) { resize3D(*this, world_, newWidth, newHeight); }

void Tz22FftPlanet::init() {
    // Camera 0 and light 0 of the standard draw.
    world_._model.AddCamera();
    world_._model.AddLight();
    world_.Load(kPlanetFile, true, true);
    planet_ = world_.GetNode("Dead Sea Desert Planet");
    music->open_track(kRotationTrack, 1.0f, true);
    world_.Load(kCubeFile, false, true);
    cube_ = world_.GetNode("cube_flat-Cube");
    cubeMaterial_ = world_.GetNodeMaterial(cube_);
    // The train gets raw pointers; cube_ and cubeMaterial_ hold the owning references for the
    // scene's life.
    train_.init(music, cube_.get(), cubeMaterial_.get(), {});
    world_.EnableSkyBox(glm::vec3(0.0f), 150.0f);
    world_.UpdateBufferObjects();
}

void Tz22FftPlanet::draw() {
    beginStandardDraw(*this, world_);
    planet_->SetMatrix(0, fftPlanetRotation(music->get_value(kRotationTrack)));
    train_.render(music->get_beats());
    world_.DrawSceneGraph();
}

std::unique_ptr<Scene> makeTz22FftPlanet() { return std::make_unique<Tz22FftPlanet>(); }
