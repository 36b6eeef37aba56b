// Tz22StarSystem: the interstellar probe, placed by the shared probe tracks, in front of a field
// of stars: the points of a drawing, centred on the origin, drawn as billboards that twinkle with
// the beat. "starDrawCount" limits how many are drawn. Camera, light and render settings come from
// the common tracks.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class SceneNode;

namespace Effects {
class Particles;
}

class Tz22StarSystem : public Scene {
public:
    static constexpr const char* kProbeFile = "data/models/brumvale/tz22_wexa/Probe5_textured.glb";
    static constexpr const char* kStarDrawing =
        "data/scenes/svgtest/brumvale hurtig redraw by grampo_zanies inkscape ungrouped.svg";

    Tz22StarSystem();
    ~Tz22StarSystem() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Read by tests.
    Objects3D& world() noexcept { return world_; }
    const std::vector<glm::vec3>& stars() const noexcept { return stars_; }
    const Effects::Particles& particles() const noexcept { return *particles_; }
    const SceneNode& probe() const noexcept { return *probe_; }

private:
    Objects3D world_;
    std::vector<glm::vec3> stars_;
    std::unique_ptr<Effects::Particles> particles_;
    std::shared_ptr<SceneNode> probe_;
};

std::unique_ptr<Scene> makeTz22StarSystem();
