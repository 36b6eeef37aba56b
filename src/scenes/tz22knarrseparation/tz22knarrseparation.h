// Tz22KnarrSeparation: the rocket without its boosters over the Earth. "lnchSeparation" pushes the
// lower and upper stage apart along their own y; the Earth (the production's shared copy) is placed
// "lnchEarthDist" below, turned and scaled by its tracks; the two nozzle emitters (lower stage,
// then upper stage) fire in their beat windows, driven by the "emtr" tracks. A cloud shell for the
// Earth is built and placed but never shown.
#pragma once

#include <memory>

#include <glm/mat4x4.hpp>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

namespace NodeEffects {
class ParticleEmitter;
}

// The Earth's and the cloud shell's matrices for the tracks: T(0, -distance, 0) x Rx x Ry x S(size),
// and T(0, -distance, 0) x R(cloudRotation, (0.2, 0.7, 0.4) normalised) x S(cloudSize x size x 0.1).
glm::mat4 earthPose(float distance, float xRotation, float yRotation, float size);
glm::mat4 cloudPose(float distance, float rotation, float cloudSize, float size);

class Tz22KnarrSeparation : public Scene {
public:
    static constexpr const char* kCloudTexture = "data/common/textures/TexturesForPlanets-CloudsPack/Clouds2.png";

    Tz22KnarrSeparation();
    ~Tz22KnarrSeparation() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Read by tests.
    Objects3D& world() noexcept { return world_; }
    const SceneNode& lowerStage() const noexcept { return *lowerStage_; }
    const SceneNode& upperStage() const noexcept { return *upperStage_; }
    const SceneNode& earth() const noexcept { return *earth_; }
    const SceneNode& clouds() const noexcept { return *clouds_; }
    const NodeEffects::ParticleEmitter& nozzleA() const noexcept { return *nozzleA_; }
    const NodeEffects::ParticleEmitter& nozzleB() const noexcept { return *nozzleB_; }

private:
    void initNozzleEmitter();
    void updateEmitter();

    Objects3D world_;
    std::shared_ptr<SceneNode> lowerStage_;
    std::shared_ptr<SceneNode> upperStage_;
    std::shared_ptr<SceneNode> earth_;
    std::shared_ptr<SceneNode> clouds_;
    glm::mat4 lowerStart_{1.0f};
    glm::mat4 upperStart_{1.0f};
    std::shared_ptr<NodeEffects::ParticleEmitter> nozzleA_;
    std::shared_ptr<NodeEffects::ParticleEmitter> nozzleB_;
};

std::unique_ptr<Scene> makeTz22KnarrSeparation();
