// Tz22NewLaunch: the launch. The launch complex and the rocket "JK3" stand under a night sky box of
// the scene's own; "lnchElevation" raises the whole rocket, "lnchSeparation" drops its two boosters
// away sideways, an exhaust light ("exlt" tracks) rides with the rocket, and the engine exhaust,
// the fumes (on the four nozzles) and the ground smoke are particle emitters driven by their tracks.
//
// The scene size (camera speed, light planes) is the world's diagonal measured once at load, and
// the sky box stays centred on the world's centre at load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "objects3d/skybox.h"
#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class Light;
namespace NodeEffects {
class ParticleEmitter;
}

class Tz22NewLaunch : public Scene {
public:
    static constexpr const char* kLaunchComplex = "BSA Launch Complex 47 Geometry Modifiers Applied";
    static constexpr const char* kSkyBase = "data/skybox/vorna/Dark Night Part-2/DN2_05/Texture_flipped_horizontal/DN2_5_";

    Tz22NewLaunch();
    ~Tz22NewLaunch() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Read by tests.
    Objects3D& world() noexcept { return world_; }
    float sceneSize() const noexcept { return sceneSize_; }
    const SkyBox& skyBox() const noexcept { return sky_; }
    const std::unordered_map<int32_t, std::shared_ptr<SceneNode>>& parts() const noexcept { return parts_; }
    const std::unordered_map<int32_t, std::shared_ptr<NodeEffects::ParticleEmitter>>& engines() const noexcept {
        return engines_;
    }
    const std::unordered_map<int32_t, std::shared_ptr<NodeEffects::ParticleEmitter>>& fumes() const noexcept {
        return fumes_;
    }
    const std::vector<std::shared_ptr<NodeEffects::ParticleEmitter>>& smoke() const noexcept { return smoke_; }
    const Light& exhaustLight() const noexcept { return *exhaustLight_; }

private:
    void loadLaunchComplex();
    void loadRocket();
    void openExhaustLightTracks();
    void initEngineEmitter();
    void initFumeEmitter();
    void initSmokeEmitter();
    void updateRocket();
    void updateEngineEmitter();
    void updateFumeEmitter();
    void updateSmokeEmitter();
    void updateExhaustLight();

    SkyBox sky_;
    Objects3D world_;
    float sceneSize_ = 5.0f;
    std::string rocketName_ = "JK3";
    std::unordered_map<int32_t, std::shared_ptr<SceneNode>> parts_;
    std::unordered_map<int32_t, glm::mat4> partStarts_;
    std::shared_ptr<SceneNode> smokeNode_;
    std::unordered_map<int32_t, std::shared_ptr<NodeEffects::ParticleEmitter>> engines_;
    std::unordered_map<int32_t, std::shared_ptr<NodeEffects::ParticleEmitter>> fumes_;
    std::vector<std::shared_ptr<NodeEffects::ParticleEmitter>> smoke_;
    std::shared_ptr<Light> exhaustLight_;
};

std::unique_ptr<Scene> makeTz22NewLaunch();
