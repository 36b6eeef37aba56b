/*
 * Shows one of three cube arrangements around a pulsing ball and a sky box, steered frame by frame
 * by music tracks. init opens the tracks, loads the ball before the models that take it as their
 * light marker, and gives the three models one shared camera and one shared light. draw reads the
 * beat and the note levels, picks a model through the subScene track, moves the light and has a
 * helper rewrite that model's instance matrices and emission colours. Camera, sky and shadows are
 * set after that, since the view size depends on the arrangement, and the model is drawn last.
 */
#include "scenes/cubeformers/cubeformers.h"

#include <array>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/objects3d.h"
#include "objects3d/scene_node.h"
#include "scenes/cubeformers/helix.h"
#include "scenes/glowcubes/cube_formation.h"
#include "scenes/scene_bodies.h"
#include "scenes/scene_settings.h"
#include "util/camera/camera.h"
#include "util/float_to_int.h"
#include "util/growing_list.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"
#include "util/music/music.h"
#include "util/texture/texturecube.h"

namespace {

struct TrackDefault {
    const char* name;
    float value;
};

// Tracks in opening order. The four light tracks are common: the manager opened them first, so
// their defaults here never take.
enum Track {
    kShadows, kShadNear, kShadFar, kDist, kXDist, kYDist, kZDist, kGlowCubes, kCubeType, kSubScene, kBallSize,
    kLightX, kLightY, kLightZ, kLightIntensity, kExposure, kMetallic, kRoughness, kAngle, kRadius,
    kSkyR, kSkyG, kSkyB, kSkyA, kGreetNum, kGreetSpacing, kExplodeCasing, kExplodeMain, kExplodeCX, kExplodeCY,
    kProtrusion, kRotOffset, kRotMult,
    kTrackCount
};

// Indexed by Track, so the rows must keep the order of the enum: kTracks[kBallSize] is row 10,
// {"ballSize", 3}. A row put in the wrong place would make draw read another track without any
// error.
constexpr std::array<TrackDefault, kTrackCount> kTracks{{
    {"shadows", 1}, {"shadNear", 0.1f}, {"shadFar", 50}, {"Dist", 2}, {"xDist", 0}, {"yDist", 0}, {"zDist", 0},
    {"glowCubes", 0}, {"cubeType", 0}, {"subScene", 0}, {"ballSize", 3}, {"lightX", 0}, {"lightY", 0},
    {"lightZ", 0}, {"lightIntensity", 1}, {"exposure", 1}, {"metallic", 0.8f}, {"roughness", 0.2f},
    {"angle", 27.1f}, {"radius", 5.2f}, {"skyR", 1}, {"skyG", 1}, {"skyB", 1}, {"skyA", 1}, {"greetNum", 0},
    {"greetSpacing", 50}, {"explodeCasing", 0}, {"explodeMain", 0}, {"explodeCX", 0}, {"explodeCY", 0},
    {"protrusion", 1}, {"rotOffset", 0}, {"rotMult", 1},
}};

enum SubScene : int32_t { kFormation = 0, kHelix = 1, kGreetings = 2 };
// One entry per model, in SubScene order. The greetings start with 0 instances because their
// number depends on the text shown; drawGreetings sizes the lists later.
constexpr std::array<int32_t, 3> kInstanceCounts{kFormationCubes, kHelixCubes, 0};

constexpr float kCameraSize = 50.0f;

}  // namespace

int32_t subSceneNumber(float track) { return truncate_to_int(static_cast<double>(track) + 0.5); }

CubeFormers::CubeFormers()
    : greetings_{"Pixel Foundry", "Nightshift",    "Kaleido Crew", "Byte Lords",    "Moonbase",  "Static Noise",
                 "Vector Vandals", "Lumen",        "Grid Runners", "Tape Loop",     "Chip Choir", "Rasterbeam",
                 "Polygon Pals",  "Quiet Storm",   "Night Owls",   "Copper Kettle"} {}

CubeFormers::~CubeFormers() = default;

std::unique_ptr<Scene> makeCubeFormers() { return std::make_unique<CubeFormers>(); }

std::unique_ptr<Objects3D> CubeFormers::loadCubeModel() const { return std::make_unique<Objects3D>(kCubeFile); }

std::shared_ptr<Objects3D> CubeFormers::loadSphereModel() const { return std::make_shared<Objects3D>(kSphereFile); }

void CubeFormers::exitInvalidSubScene(int32_t number) { ExitMsg(__FILE__, __LINE__, "Invalid subScene {}", number); }

// The models are made by init, so before it every number is fatal here. The call does not return
// for a bad number, which is why the index below needs no further test.
Objects3D& CubeFormers::checkSubScene(int32_t number) {
    if (number < 0 || static_cast<size_t>(number) >= models_.size()) exitInvalidSubScene(number);
    return *models_[static_cast<size_t>(number)];
}

void CubeFormers::resize(int newWidth, int newHeight) {
    Scene::resize(newWidth, newHeight);
    // All models are resized, not only the shown one, because the subScene track can switch to
    // another at any frame.
    for (const std::unique_ptr<Objects3D>& model : models_) model->SetViewport(newWidth, newHeight, aspect);
}

void CubeFormers::init() {
    for (const TrackDefault& track : kTracks) music->open_track(track.name, track.value, true);
    ball_ = loadSphereModel();
    // The order of these three pushes gives the sub-scene numbers: plain cubes for 0, bevelled
    // ones for 1, plain cubes again for 2. kInstanceCounts is read with the same index, so a new
    // model needs an entry there too.
    models_.push_back(loadCubeModel());
    models_.push_back(std::make_unique<Objects3D>(kBevelledCubeFile));
    models_.push_back(loadCubeModel());
    greetz_ = std::make_unique<GreetingCubes>(font_, greetings_);

    auto camera = std::make_shared<Camera>();
    camera->LookAt(glm::vec3(5.0f, 5.0f, -5.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera->SetNearFar(0.05f, 500.0f);

    light_ = std::make_shared<Light>();
    light_->SetName("Main light");
    light_->SetPosition(glm::vec3(0.0f));
    light_->UpdateMatrices();
    light_->color = glm::vec3(1.0f, 1.0f, 0.8f);
    light_->SetNearFar(0.05f, 100.0f);

    for (size_t index = 0; index < models_.size(); ++index) setUpModel(index, camera);

    sky_.init(glm::vec3(0.0f), 50.0f, std::make_shared<TextureCube>(kSkyBase, "png", true, false));
}

// Needs ball_ and light_ to exist already, so init calls it last for each model. Matrices and
// emission colours get the same count, as each instance takes one of both; updateHelix throws if
// either list is shorter than its cubes.
void CubeFormers::setUpModel(size_t index, const std::shared_ptr<Camera>& camera) {
    Objects3D& model = *models_[index];
    SceneNode& master = *model.GetMasterNode();
    Material& material = *model.GetMaterial("Material");
    const auto count = static_cast<size_t>(kInstanceCounts[index]);
    master.local_matrices.assign(count, glm::mat4(1.0f));
    material.instance_emission_colors.assign(count, glm::vec3(0.0f));
    // Camera 0 and light 0 of every model: the models bring none of their own.
    model._model.cameras.push_back(camera);
    model._model.lights.push_back(light_);
    model._glow_pass = true;
    // The shadow maps are made by the first frame that casts shadows, at the size set by then.
    model._shadows = true;
    for (const std::shared_ptr<Light>& light : model._model.lights) light->castShadows = true;
    model._lighting = true;
    model._draw_lights = true;
    model._light_draw_size = 3.0f;
    model._light_marker = ball_;
}

void CubeFormers::draw() {
    const double beats = music->get_beats();
    music->modulator_values_into(kNoteTrack, beats, levels_);
    if (levels_.size() < 2) ExitMsg(__FILE__, __LINE__, "Missing audio information for playing CubeFormers scene");
    const float m0 = levels_[0];
    const float m1 = levels_[1];

    const int32_t shown = subSceneNumber(music->get_value(kTracks[kSubScene].name));
    Objects3D& model = checkSubScene(shown);
    const auto value = [&](Track track) { return music->get_value(kTracks[track].name); };

    // The light belongs to all three models, so its place and intensity carry over when the
    // sub-scene changes. The metallic and roughness values below go to the shown model alone.
    light_->SetPosition(glm::vec3(value(kLightX), value(kLightY), value(kLightZ)));
    light_->intensity = value(kLightIntensity);
    Material& material = *model.GetMaterial("Material");
    material.metallic = value(kMetallic);
    material.roughness = value(kRoughness);

    drawBall(m0);

    float size = kCameraSize;
    bool skip = false;
    switch (shown) {
        case kFormation: drawFormation(model, beats, m1); break;
        case kHelix: drawHelix(model, beats, m0, m1); break;
        default:
            // Only 2 can get here, as checkSubScene has already stopped on numbers outside the
            // three models. The spacing of the greetings replaces the fixed view size.
            size = value(kGreetSpacing);
            skip = !drawGreetings(model);
            break;
    }

    Camera& camera = *model._model.cameras.at(0);
    // Both clip distances grow with the view size: 50 gives 0.05 and 500. The sky box below is
    // scaled by the same 10 * size, so it keeps pace with the far distance.
    camera.SetNearFar(0.001f * size, 10.0f * size);
    camera.Update(*keyboard, *mouse, size, *music);

    // The skyA track works as a brightness, not as an opacity: it multiplies the three colours,
    // and the product also becomes the image-based light of the model.
    const glm::vec3 sky = glm::vec3(value(kSkyR), value(kSkyG), value(kSkyB)) * value(kSkyA);
    sky_.colour = sky;
    sky_.position = glm::vec3(0.0f);
    sky_.scale = 10.0f * size;
    sky_.setCamera(camera, width, height, aspect);
    sky_.render(beats);

    model._render_context._ibl_color = glm::vec4(sky, 1.0f);
    model._render_context._exposure = value(kExposure);
    set_world_shadows(model, value(kShadows) > 0.5f);
    // With no greeting left only the model is left out; the sky has been rendered by then and the
    // camera has been updated.
    if (!skip) model.DrawSceneGraph();
}

// The ball is not drawn here: the models hold it as their light marker, so this only prepares its
// material and size. A stronger note makes it darker and larger. At m0 = 1 and ballSize 3 the
// emission is 0.4 and the scale 3.15; at m0 = 0 they are 1 and 3.
void CubeFormers::drawBall(float m0) {
    const std::shared_ptr<SceneNode>& node = ball_->GetMasterNode();
    node->SetMatrix(0, glm::mat4(1.0f));
    Material& material = *ball_->GetNodeMaterial(node);
    material.metallic = 1.0f;
    material.roughness = 0.0f;
    material.emissive = glm::vec3(1.0f - 0.6f * m0);
    const float scale = (1.0f + 0.05f * m0) * music->get_value(kTracks[kBallSize].name);
    node->SetMatrix(0, glm::scale(glm::mat4(1.0f), glm::vec3(scale)));
}

void CubeFormers::drawFormation(Objects3D& model, double beats, float m1) {
    const auto value = [&](Track track) { return music->get_value(kTracks[track].name); };
    const FormationInputs inputs{.distance = value(kDist),
                                 .gaps = glm::vec3(value(kXDist), value(kYDist), value(kZDist)),
                                 .glow = value(kGlowCubes),
                                 .casing = value(kExplodeCasing),
                                 .explode = value(kExplodeMain)};
    updateFormation(inputs, beats, m1, model.GetMasterNode()->local_matrices,
                    model.GetMaterial("Material")->instance_emission_colors);
}

void CubeFormers::drawHelix(Objects3D& model, double beats, float m0, float m1) {
    const auto value = [&](Track track) { return music->get_value(kTracks[track].name); };
    const HelixInputs inputs{.angle = value(kAngle),
                             .radius = value(kRadius),
                             .step = value(kZDist),
                             .rotOffset = value(kRotOffset),
                             .rotMult = value(kRotMult)};
    updateHelix(inputs, beats, m0, m1, model.GetMasterNode()->local_matrices,
                model.GetMaterial("Material")->instance_emission_colors);
    // The warm light stays once the helix has been shown.
    light_->color = glm::vec3(1.0f, 0.8f, 0.4f);
    // The shadNear and shadFar tracks reach the light only from here. Until the helix is first
    // shown, the light keeps the 0.05 and 100 set by init, and afterwards the last values set
    // here.
    light_->SetNearFar(value(kShadNear), value(kShadFar));
}

bool CubeFormers::drawGreetings(Objects3D& model) {
    const auto value = [&](Track track) { return music->get_value(kTracks[track].name); };
    const GreetingInputs inputs{.distance = value(kDist),
                                .depth = value(kZDist),
                                .number = value(kGreetNum),
                                .protrusion = value(kProtrusion),
                                .spacing = value(kGreetSpacing),
                                .centreX = value(kExplodeCX),
                                .centreY = value(kExplodeCY),
                                .casing = value(kExplodeCasing),
                                .main = value(kExplodeMain),
                                .glow = value(kGlowCubes)};
    std::vector<glm::mat4>& matrices = model.GetMasterNode()->local_matrices;
    std::vector<glm::vec3>& emissions = model.GetMaterial("Material")->instance_emission_colors;
    const GreetingFrame frame = greetz_->frame(inputs);
    // The lists are resized only when the layer or greeting count changes. Both remembered counts
    // start at 0, which fits the empty lists setUpModel made for this model.
    if (frame.layers != greetzLayers_ || frame.shown != greetzShown_) {
        // More greetings than ever before take more room for their cubes.
        const GrowthWatch watch(matrices, "cubes of the greetings of", model.GetMasterNode()->name);
        const auto count = static_cast<size_t>(frame.count);
        matrices.resize(count, glm::mat4(1.0f));
        emissions.resize(count);
        greetzLayers_ = frame.layers;
        greetzShown_ = frame.shown;
    }
    if (frame.shown == 0) return false;
    // Every laid-out cube keeps its own matrix: no half turn overwrites the first one.
    greetz_->layout(inputs, frame, matrices, emissions, {});
    return true;
}
