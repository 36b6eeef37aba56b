// RtBalls: a three-dimensional grid of spheres (ball_grid.h) drawn as one instanced sphere in the
// scene's own world, with the glow pass on and no light or shadow. Its camera follows the camera
// tracks.
#pragma once

#include <memory>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class Camera;
class Material;
class Primitive;
class SceneNode;

class RtBalls : public Scene {
public:
    RtBalls();
    ~RtBalls() override;

    void init() override;
    void draw() override;
    // Stores the size and sizes the world's view with the production's aspect ratio.
    void resize(int width, int height) override;

private:
    Objects3D world_;
    std::shared_ptr<Primitive> sphere_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Camera> camera_;
    SceneNode* ballNode_ = nullptr;  // owned by the world
};

std::unique_ptr<Scene> makeRtBalls();
