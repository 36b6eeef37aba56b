/*
 * Draws the ball grid as many instances of a single sphere mesh. The init step creates the sphere,
 * its material, the node and the camera, and must run before draw, which uses them without checks.
 * Each frame the camera is updated, the blend state is set, and the grid is rebuilt straight into
 * the node's matrices and the material's instance colours before the scene graph is drawn.
 */
#include "scenes/rtballs/rtballs.h"

#include <GL/glew.h>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/rtballs/ball_grid.h"
#include "scenes/scene_bodies.h"
#include "util/camera/camera.h"
#include "util/light/light.h"

namespace {

// Only scales the free camera's speed.
constexpr float kSceneSize = 250.0f;

}  // namespace

RtBalls::RtBalls() = default;
RtBalls::~RtBalls() = default;

void RtBalls::init() {
    sphere_ = Primitive::MakeIcosahedron(1.0f, 2);
    material_ = std::make_shared<Material>();
    material_->base_color = {0.5f, 0.75f, 1.0f, 0.5f};
    material_->roughness = 1.0f;
    material_->metallic = 0.0f;
    world_.AssignMaterial(sphere_, material_);
    const std::unique_ptr<Mesh>& mesh = world_.AddMeshWithPrimitive(sphere_);
    // Only a raw pointer is kept, so it is valid only while the world still holds the node.
    ballNode_ = world_.AddMeshNode(mesh).get();
    camera_ = world_._model.AddCamera();
    camera_->LookAt({5.0f, 5.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    open_scene_tracks(*music, ball_grid_tracks());
}

void RtBalls::resize(int newWidth, int newHeight) {
    resize3D(*this, world_, newWidth, newHeight);
}

void RtBalls::draw() {
    camera_->Update(*keyboard, *mouse, kSceneSize, *music);

    // Each ball adds its colour times its alpha to the picture. Sums do not depend on drawing
    // order, so the balls need no sorting, and with the depth test off none hides another. Culling
    // is off so that back faces add their light too.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);

    build_ball_grid(ball_grid_from_tracks(*music), ballNode_->local_matrices, material_->instance_base_colors);

    world_._shadows = false;
    for (const std::shared_ptr<Light>& light : world_._model.lights) {
        light->castShadows = false;
    }
    world_._glow_pass = true;
    world_.DrawSceneGraph();
}

std::unique_ptr<Scene> makeRtBalls() {
    return std::make_unique<RtBalls>();
}
