/*
 * Shows one cached model under its own camera and light, with the pose rewritten from the music
 * tracks on every draw. init has to run first, because it sets the node that updateProbe
 * dereferences. draw places the probe before it draws the scene graph, so a frame shows that
 * frame's track values.
 */
#include "scenes/tz22probe5solo/tz22probe5solo.h"

#include "brumsystem.h"
#include "objects3d/scene_node.h"
#include "scenes/model_cache.h"
#include "scenes/scene_bodies.h"
#include "scenes/scene_settings.h"
#include "scenes/tz22probe5solo/probe_placement.h"
#include "util/light/light.h"

Tz22Probe5Solo::Tz22Probe5Solo() = default;
Tz22Probe5Solo::Tz22Probe5Solo(int32_t testShadowSize) : shadowSize_(testShadowSize) {}
Tz22Probe5Solo::~Tz22Probe5Solo() = default;

std::unique_ptr<Scene> makeTz22Probe5Solo() {
    // The capture tests' builds only: small shadow maps.
    return std::make_unique<Tz22Probe5Solo>(use_test_sizes() ? 256 : 0);
}

void Tz22Probe5Solo::init() {
    openProbeTracks(*music);
    world_._model.AddCamera();
    world_._model.AddLight();
    probe_ = world_.AddChildObjects3D(modelCache->get(kProbeFile));
    if (shadowSize_ > 0) {
        // Comes after AddLight, so the list already holds the light, and before shadows are
        // switched on.
        for (const std::shared_ptr<Light>& light : world_._model.lights) light->shadowSize = shadowSize_;
    }
    set_world_shadows(world_, true);
    world_.UpdateBufferObjects();
}

void Tz22Probe5Solo::draw() {
    beginStandardDraw(*this, world_);
    updateProbe();
    world_.DrawSceneGraph();
}

void Tz22Probe5Solo::updateProbe() {
    placeProbe(*probe_, readProbeTracks(*music));
}

void Tz22Probe5Solo::resize(int newWidth, int newHeight) {
    resize3D(*this, world_, newWidth, newHeight);
}
