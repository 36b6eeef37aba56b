/*
 * Draws a probe model through the scene graph and then a particle field over the same camera. init
 * turns a vector drawing into centred points that feed the particles and also stay in stars_,
 * whose size sets the number of alphas in each draw. Both passes use the same beat-driven music
 * object, and the probe has to be placed before the scene graph is drawn.
 */
#include "scenes/tz22starsystem/tz22starsystem.h"

#include "effects/particles.h"
#include "objects3d/scene_node.h"
#include "scenes/model_cache.h"
#include "scenes/scene_bodies.h"
#include "scenes/scene_tracks.h"
#include "scenes/tz22probe5solo/probe_placement.h"
#include "scenes/tz22starsystem/star_field.h"
#include "util/camera/camera.h"
#include "util/music/music.h"
#include "util/vectorengine/vectorengine.h"

namespace {

const std::vector<SceneTrack> kStarTracks{{"starSize", 10.0f}, {"starDrawCount", 100000.0f}};

}  // namespace

Tz22StarSystem::Tz22StarSystem() = default;
// Defined where Effects::Particles is complete, because unique_ptr must see the full type to
// delete it.
Tz22StarSystem::~Tz22StarSystem() = default;

void Tz22StarSystem::resize(int newWidth, int newHeight) { resize3D(*this, world_, newWidth, newHeight); }

void Tz22StarSystem::init() {
    open_scene_tracks(*music, kStarTracks);
    // Camera 0 and light 0 of the standard draw.
    world_._model.AddCamera();
    world_._model.AddLight();
    openProbeTracks(*music);
    probe_ = modelCache->addTo(world_, kProbeFile);
    {
        // The drawing is needed only for its points, so this block ends its life before the rest
        // of the setup.
        VectorEngine drawing(kStarDrawing, aspect);
        stars_ = centredStars(drawing.flattenAll(7.0f));
    }
    particles_ = std::make_unique<Effects::Particles>(glm::vec3(0.6f, 0.85f, 0.95f), stars_, "");
    world_.EnableSkyBox(glm::vec3(0.0f), 500.0f);
    world_.UpdateBufferObjects();
}

void Tz22StarSystem::draw() {
    const double beats = music->get_beats();
    beginStandardDraw(*this, world_);
    placeProbe(*probe_, readProbeTracks(*music));
    world_.DrawSceneGraph();

    // The particles are drawn outside the scene graph, so camera 0's projection is applied again
    // for them.
    world_._model.cameras.at(0)->ApplyProjection(width, height, aspect);
    particles_->size = music->get_value("starSize");
    twinkleAlphas(stars_.size(), beats, particles_->alphas);
    particles_->drawStart = 0;
    particles_->drawEnd = starDrawEnd(music->get_value("starDrawCount"));
    particles_->render(beats);
}

std::unique_ptr<Scene> makeTz22StarSystem() { return std::make_unique<Tz22StarSystem>(); }
