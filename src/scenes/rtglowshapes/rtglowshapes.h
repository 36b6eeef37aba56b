// RtGlowShapes: four rings of glowing square frames (glow_shapes.h) that turn in place, rebuilt
// from the "rtgs" tracks every frame and drawn in one call with additive blending. Its camera
// keeps the pose init gives it: the camera tracks, shake and the free camera do not move it.
#pragma once

#include <memory>
#include <vector>

#include "scenes/scene.h"
#include "scenes/scene_tracks.h"
#include "util/camera/camera.h"
#include "util/easydraw/custom_mesh.h"

class ShaderProgram;

class RtGlowShapes : public Scene {
public:
    RtGlowShapes();
    ~RtGlowShapes() override;

    void init() override;
    void draw() override;
    // Reads the ring tracks, builds the four rings, uploads and draws them.
    void rebuildShapes();

    // The 20 tracks in opening order.
    static const std::vector<SceneTrack>& tracks();

private:
    Camera camera_;
    CustomMesh mesh_;
    std::unique_ptr<ShaderProgram> program_;
    std::vector<float> colours_;
    std::vector<float> positions_;
};

std::unique_ptr<Scene> makeRtGlowShapes();
