// Tz22Probe5Solo: the production's probe alone (the copy shared through the model cache), placed by
// the probe tracks (probe_placement.h) and casting shadows from the start.
#pragma once

#include <cstdint>
#include <memory>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class Tz22Probe5Solo : public Scene {
public:
    static constexpr const char* kProbeFile = "data/models/brumvale/tz22_wexa/Probe5_textured.glb";

    Tz22Probe5Solo();
    // Tests only: shadow maps of this size instead of the lights' own, so a software renderer
    // stays quick.
    explicit Tz22Probe5Solo(int32_t testShadowSize);
    ~Tz22Probe5Solo() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Writes the probe node's matrix from the probe tracks.
    void updateProbe();

    Objects3D& world() noexcept { return world_; }
    const SceneNode& probe() const noexcept { return *probe_; }

private:
    Objects3D world_;
    std::shared_ptr<SceneNode> probe_;
    int32_t shadowSize_ = 0;  // 0: the lights' own size
};

std::unique_ptr<Scene> makeTz22Probe5Solo();
