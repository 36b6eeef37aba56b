/*
 * Sets up an Earth that stands still: init takes the model from the shared cache and fixes its
 * place and size once, and draw then prepares each frame and draws the graph without setting a
 * pose.
 */
#include "scenes/tz22earth/tz22earth.h"

#include <glm/ext/matrix_transform.hpp>

#include "objects3d/scene_node.h"
#include "scenes/model_cache.h"
#include "scenes/scene_bodies.h"
#include "scenes/tz22rocket/rocket_parts.h"

Tz22Earth::Tz22Earth() = default;
Tz22Earth::~Tz22Earth() = default;

std::unique_ptr<Scene> makeTz22Earth() {
    return std::make_unique<Tz22Earth>();
}

void Tz22Earth::init() {
    world_._model.AddCamera();
    world_._model.AddLight();
    modelCache->addTo(world_, kEarthFile);
    // The loop below dereferences the master node, so one is added when the model still has no
    // nodes after the load.
    if (world_._model.nodes.empty()) world_._model.AddMasterNode();
    // Every instance of the master node: shifted in its own frame, then scaled (the shift is not).
    for (glm::mat4& matrix : world_.GetMasterNode()->local_matrices) {
        matrix = glm::translate(matrix, glm::vec3(-500.0f, 0.0f, 0.0f));
    }
    world_.ScaleMasterNode(100.0f, 100.0f, 100.0f);
    world_.EnableSkyBox(glm::vec3(0.0f), 3500.0f);
    world_.UpdateBufferObjects();
}

void Tz22Earth::draw() {
    beginStandardDraw(*this, world_);
    world_.DrawSceneGraph();
}

void Tz22Earth::resize(int newWidth, int newHeight) {
    resize3D(*this, world_, newWidth, newHeight);
}
