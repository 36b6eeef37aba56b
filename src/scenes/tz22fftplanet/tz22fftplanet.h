// Tz22FftPlanet: a desert planet turned by "fftrPlanetRotation" about a tilted axis, and the
// music's spectrum as a train of flat cubes drawn as instances of one node. Camera, light and
// render settings come from the common tracks; the train's from its "fftr" tracks.
#pragma once

#include <memory>

#include <glm/mat4x4.hpp>

#include "effects/fftrain/fftrain.h"
#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class Material;
class SceneNode;

// R(angle, (0.1, 0.9, 0.3) normalised): the planet's transform for a rotation track value.
glm::mat4 fftPlanetRotation(float angle);

class Tz22FftPlanet : public Scene {
public:
    static constexpr const char* kPlanetFile = "data/models/brumvale/tz22_mossk1p/Dead Sea Desert Planet.glb";
    static constexpr const char* kCubeFile = "data/models/brumvale/cube_flat/cube_flat.glb";

    Tz22FftPlanet();
    ~Tz22FftPlanet() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Read by tests.
    Objects3D& world() noexcept { return world_; }
    const SceneNode& planet() const noexcept { return *planet_; }
    const SceneNode& cube() const noexcept { return *cube_; }

private:
    Objects3D world_;
    Effects::FFTrain train_;
    std::shared_ptr<SceneNode> planet_;
    std::shared_ptr<SceneNode> cube_;
    std::shared_ptr<Material> cubeMaterial_;
};

std::unique_ptr<Scene> makeTz22FftPlanet();
