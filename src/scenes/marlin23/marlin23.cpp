/*
 * Runs the box trains and the star field on the music's beats. init() loads the cube, opens the
 * tracks, adds the camera and light, then turns one drawing into trains and the other into star
 * positions. Every train writes to the same cube node and material, so stepTrains() refills those
 * shared lists as a whole and otherwise leaves them alone. draw() updates the boxes first, begins
 * the standard draw, renders the stars and finally draws the scene graph that holds the cube.
 */
#include "scenes/marlin23/marlin23.h"

#include <array>

#include "effects/particles.h"
#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/marlin23/drawing_trace.h"
#include "scenes/scene_bodies.h"
#include "util/camera/camera.h"
#include "util/float_to_int.h"
#include "util/music/music.h"
#include "util/vectorengine/vectorengine.h"

namespace {

struct TrackDefault {
    const char* name;
    float value;
};

// Indexes into kTracks, so both must keep the same order.
enum Track { kStarDraw, kStarSize, kStarDrawCount, kShadowSize, kShadowClip, kTrackCount };

constexpr std::array<TrackDefault, kTrackCount> kTracks{{
    {"starDraw", 0}, {"starSize", 1}, {"starDrawCount", 100000}, {"ml23ShadowSize", 50}, {"ml23ShadowClip", 1},
}};

// The step the trains were last rendered for, kept for the whole process: a second draw in the
// same step (an overlay) shows the same boxes.
int32_t lastTrainStep = -1;

// The matrices and both colour lists describe the same boxes and are emptied together, so that no
// colours remain for boxes that are gone.
void emptyInstances(SceneNode& node, Material& material) {
    node.local_matrices.clear();
    material.instance_base_colors.clear();
    material.instance_emission_colors.clear();
}

}  // namespace

Marlin23::Marlin23() = default;
Marlin23::~Marlin23() = default;

void Marlin23::resize(int newWidth, int newHeight) { resize3D(*this, world_, newWidth, newHeight); }

bool Marlin23::stepTrains(std::vector<Shape>& shapes, SceneNode& node, Material& material, double beats,
                          int32_t& lastStep) {
    const int32_t step = trainStep(beats);
    // Compares for a difference, not for a later step, so jumping back in the music also renders
    // anew. Beats 2.45 and 2.49 both fall in step 39 and share their boxes; 2.5 starts step 40.
    if (step == lastStep) return false;
    emptyInstances(node, material);
    for (Shape& shape : shapes) {
        // The lists were emptied once above; a train that cleared them again would wipe out the
        // boxes of the trains before it.
        shape.train->clearInstances = false;
        shape.train->render(beats);
    }
    lastStep = step;
    return true;
}

void Marlin23::init() {
    world_.Load(kCubeFile, false, true);
    cubeNode_ = world_.GetNode("cube_flat-Cube");
    cubeMaterial_ = world_.GetNodeMaterial(cubeNode_);
    for (const TrackDefault& track : kTracks) music->open_track(track.name, track.value, true);
    // Camera 0 and light 0 of the standard draw.
    world_._model.AddCamera();
    world_._model.AddLight();

    VectorEngine trainDrawing(kTrainDrawing, aspect);
    for (std::vector<glm::vec3>& points : traceFollowPaths(trainDrawing.paths, 0.1f)) {
        Shape& shape = shapes_.emplace_back(Shape{std::move(points), std::make_unique<Effects::FFTrain>()});
        shape.train->init(music, cubeNode_.get(), cubeMaterial_.get(), shape.followPoints);
        shape.train->clearInstances = false;
        // Drops whatever instances the train's setup may have left, so the lists are empty until
        // the first step is rendered.
        emptyInstances(*cubeNode_, *cubeMaterial_);
    }

    VectorEngine starDrawing(kStarDrawing, aspect);
    starPoints_ = starPositions(starDrawing.flattenAll(0.3f));
    stars_ = std::make_unique<Effects::Particles>(glm::vec3(0.6f, 0.85f, 0.95f), starPoints_, "");

    world_.EnableSkyBox(glm::vec3(0.0f), 500.0f);
}

void Marlin23::draw() {
    const double beats = music->get_beats();
    stepTrains(shapes_, *cubeNode_, *cubeMaterial_, beats, lastTrainStep);

    beginStandardDraw(*this, world_);
    if (music->get_value(kTracks[kStarDraw].name) > 0.5f) {
        world_._model.cameras.at(0)->ApplyProjection(width, height, aspect);
        stars_->size = music->get_value(kTracks[kStarSize].name);
        starAlphas(starPoints_.size(), beats, stars_->alphas);
    }
    // A count of 0 draws every star (equal start and end), as does one past the last star.
    stars_->drawStart = 0;
    // Negative values are raised to 0 before the cast, which would otherwise turn -3 into an
    // enormous unsigned count.
    stars_->drawEnd = static_cast<uint64_t>(std::max(truncate_to_int(music->get_value(kTracks[kStarDrawCount].name)), 0));
    stars_->render(beats);

    world_.DrawSceneGraph();
}
