// GlowBlobs: four flying saucers (one blue, three red) hover over a huge translucent floor, bob and
// fire glowing projectiles on a fixed beat schedule; three glowing spheres pulse with note track 0;
// a glow cube formation, greetings written in cubes and a glowing core can be switched in. With
// "gblbUpsideDown" above 0.5 the world is drawn twice per frame: mirrored in y under the floor
// (the reflection, with the sky box), then upright through the floor.
//
// Every part of the world is created in init under a fixed name ("SphereNode", "RoswellNode",
// "EvilNode", "CubeFormersCube", "GreetzCube", ...); draw only rewrites matrices, material values,
// show flags and per-instance colours.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "effects/fire.h"
#include "objects3d/objects3d.h"
#include "scenes/glowblobs/projectiles.h"
#include "scenes/glowcubes/greeting_cubes.h"
#include "scenes/scene.h"
#include "util/cubefont/cubefont.h"

struct SceneNode;
class Material;

// The material blend factors chosen by "gblbBlendMode" (truncated): 0 additive by alpha,
// 1 alpha blending, anything else (one, one).
struct BlendFactors {
    uint32_t source;
    uint32_t destination;
};
BlendFactors sphereBlendFactors(float mode);

// The three sphere emissions from note track 0's levels: a missing level counts as 0.
glm::vec3 sphereEmission(const std::vector<float>& levels, size_t sphere, const glm::vec4& baseColour);

class GlowBlobs : public Scene {
public:
    static constexpr const char* kCraftFile = "data/models/modelbay/roswell_ufo_craft_-_low_poly_-_pbr/scene.gltf";
    static constexpr const char* kCubeFile = "data/models/brumvale/cube_flat/cube_flat.glb";

    GlowBlobs();
    ~GlowBlobs() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Read by tests.
    Objects3D& world() noexcept { return world_; }
    const std::vector<ProjectileLaunch>& launchSchedule() const noexcept { return schedule_; }
    const std::vector<std::string>& greetings() const noexcept { return greetings_; }

private:
    struct CraftKind {
        std::shared_ptr<SceneNode> node;
        std::shared_ptr<SceneNode> projectiles;
        std::shared_ptr<Material> lights;
        std::shared_ptr<Material> engine;
    };

    void openTracks();
    void setupFloor();
    void setupSphere();
    void loadCrafts();
    CraftKind makeCraftParts(const std::shared_ptr<SceneNode>& craft, const std::string& prefix,
                             const glm::vec4& colour);
    struct CubeModel {
        std::shared_ptr<SceneNode> root;
        std::shared_ptr<SceneNode> cube;
        std::shared_ptr<Material> material;
    };
    CubeModel loadCubeModel(const std::string& prefix);
    void setupCubeFormers();
    void setupGreetz();
    void setupCore();

    void updateSpheres(double beats);
    void updateCrafts(double beats);
    void updateEngine(Effects::Fire& fire, double beats, float strength, Material& engine, const glm::vec4& colour);
    void updateProjectiles(double beats);
    void updateCubeFormers(double beats);
    void updateGreetz();
    void updateCore();

    Objects3D world_;
    Effects::Fire redFire_;
    Effects::Fire blueFire_;
    std::vector<ProjectileLaunch> schedule_;
    glm::vec4 blue_{0.2f, 0.6f, 1.0f, 0.2f};
    glm::vec4 red_{1.0f, 0.2f, 0.2f, 0.2f};
    CubeFont font_;
    std::unique_ptr<GreetingCubes> greetz_;  // the widest and tallest greeting; made by init
    std::vector<std::string> greetings_;

    // What init made, kept so that draw looks nothing up by name.
    std::shared_ptr<SceneNode> floor_;
    std::shared_ptr<SceneNode> spheres_;
    std::shared_ptr<SceneNode> core_;
    std::shared_ptr<Material> floorMaterial_;
    std::shared_ptr<Material> sphereMaterial_;
    CraftKind blueCraft_;
    CraftKind redCrafts_;
    std::shared_ptr<SceneNode> formation_;
    std::shared_ptr<Material> formationMaterial_;
    std::shared_ptr<SceneNode> greetzCube_;
    std::shared_ptr<Material> greetzMaterial_;

    // Reused every frame.
    std::vector<float> levels_;
    // The greeting layer and window counts the instance lists were last sized for.
    int32_t greetzLayers_ = 0;
    int32_t greetzShown_ = 0;
};
