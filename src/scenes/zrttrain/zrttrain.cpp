#include "scenes/zrttrain/zrttrain.h"

#include <array>
#include <string>

#include <GL/glew.h>

#include "scenes/scene_settings.h"
#include "scenes/scene_tracks.h"
#include "scenes/zrttrain/layer_switches.h"
#include "util/camera/camera.h"
#include "util/color.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/log/log.h"
#include "util/music/music.h"

namespace {

// The scene's own tracks, opened in this order after every layer's. The common tracks lightX,
// lightY, lightZ, lightRange and lightIntensity are opened by the manager first, so their common
// defaults stay in effect.
const std::array<SceneTrack, 19> kTracks{{
    {"lightX", 3.0f},        {"lightY", 1.5f},       {"lightZ", 1.0f},       {"lightRange", 50.0f},
    {"lightIntensity", 150.0f}, {"lightHue", 0.5f},  {"lightSat", 1.0f},     {"lightLight", 1.0f},
    {"rndrExposure", 1.0f},  {"rndrGlow", 1.0f},     {"shadowClip", 1.0f},   {"shadowEnabled", 1.0f},
    {"lboxScale", 3.0f},     {"lboxDist", 4.0f},     {"lboxRot", 45.0f},     {"focusEnable", 0.0f},
    {"focusPoint", 5.0f},    {"focusRange", 50.0f},  {"focusFalloff", 15.0f},
}};

constexpr float kNear = 0.15f;
constexpr float kFar = 1500.0f;

}  // namespace

ZRTTrain::ZRTTrain() = default;
ZRTTrain::~ZRTTrain() = default;

void ZRTTrain::init() {
    ascii_.makeEngine();

    bars_.setupFftBars(world_, *music);
    // The light box: the second cube of the file ("cube_flat-Cube-1").
    world_.Load(kCubeFile, false, true);
    props_.setupFloor(world_, *music);
    props_.setupClowns(world_, *music);
    crt_.setupCrt(world_, *music);
    keyboard_.setupKeyboard(world_, *music);
    props_.setupTrain(world_, *music);
    props_.setupRecycling(world_, *music);
    fire_.setupFire(world_, *music);
    sprites_.setupRastaField(spriteWorld_, *music);

    ascii_.makeSprites();
    text_.setupText(*music);
    open_scene_tracks(*music, kTracks);

    // After every model, so that the scene camera and the main light follow anything a model brings.
    // The main world looks through the scene camera, as the sprite world does, even when a model
    // has brought cameras of its own: otherwise the two worlds would be seen from different places.
    camera_ = world_._model.AddCamera();
    world_._camera_number = static_cast<int32_t>(world_._model.cameras.size() - 1);
    camera_->LookAt({-3.899f, 16.361f, 76.495f}, {-3.415f, 16.145f, 75.647f}, {-0.042f, 0.962f, -0.269f});
    camera_->SetNearFar(kNear, kFar);
    light_ = world_._model.AddLight();
    light_->SetName("Main light");
    light_->SetPosition({-16.0f, 8.0f, 11.0f});
    light_->UpdateMatrices();
    light_->color = glm::vec3(1.0f);
    light_->SetNearFar(0.15f, 300.0f);

    bars_.buildSnapshots(*music);
    world_.EnableSkyBox(glm::vec3(0.0f), kSkyBoxSize);
    ascii_.makeFire();

    LogVerbose("NodeTree ALL nodes:");
    world_.PrintStats(false, 0, 0);
    LogVerbose("NodeTree enabled only:");
    world_.PrintStats(true, 0, 0);

    spriteWorld_._model.cameras.push_back(camera_);
    text_.makeLaser();

    world_._glow_pass = true;
    for (const auto& light : world_._model.lights) {
        light->shadowSize = shadowSize;
    }
    set_world_shadows(world_, true);
    world_.UpdateBufferObjects();
    crt_.prepareScreen(world_);
}

void ZRTTrain::resize(int newWidth, int newHeight) {
    Scene::resize(newWidth, newHeight);
    world_.SetViewport(newWidth, newHeight, aspect);
    spriteWorld_.SetViewport(newWidth, newHeight, aspect);
    ascii_.setViewport(fit_letterbox(newWidth, newHeight, aspect));
    text_.resize();
}

void ZRTTrain::updateFocus() {
    Camera& camera = *camera_;
    camera.SetNearFar(kNear, kFar);
    camera.Update(*keyboard, *mouse, kCameraSpeed, *music);
    camera.focusPoint = music->get_value("focusPoint");
    camera.focusRange = music->get_value("focusRange");
    camera.focusFalloff = music->get_value("focusFalloff");
}

void ZRTTrain::updateLight() {
    light_->SetPosition(music->get_vec3("lightX", "lightY", "lightZ"));
    light_->UpdateMatrices();
    light_->intensity = music->get_value("lightIntensity");
    light_->shadowClip = music->get_value("shadowClip");
    light_->range = music->get_value("lightRange");
    light_->color = hsl_to_rgb(music->get_vec3("lightHue", "lightSat", "lightLight"));
}

void ZRTTrain::draw() {
    ascii_.fillCells(*music);
    if (track_on(*music, "asciiFullScreen")) {
        glDisable(GL_BLEND);
        ascii_.render(true);
        return;
    }
    // The ASCII frame is seen only on the monitor's screen: drawn when the screen shows it.
    if (ZrtTrainCrt::shownSource(*music) == CrtScreenSource::Ascii) ascii_.render(false);
    text_.updateText(*music);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);

    updateFocus();
    updateLight();
    props_.updateLightBox(world_, *music, glm::vec3(light_->position));
    bars_.updateFftBars(world_, *music);
    props_.updateClowns(world_, *music);
    crt_.updateCrt(world_, *music, text_.target(), ascii_.frame());
    keyboard_.updateKeyboard(world_, *music);
    fire_.updateFire(world_, *music, ascii_.heat());
    sprites_.updateRastaField(spriteWorld_, *music);
    props_.updateRecycling(world_, *music);
    props_.updateTrain(world_, *music);

    world_._glow_pass = track_on(*music, "rndrGlow");
    set_world_shadows(world_, track_on(*music, "shadowEnabled"));
    world_._render_context._exposure = music->get_value("rndrExposure");
    world_._draw_lights = true;
    world_._light_draw_size = 0.1f;
    world_.DrawSceneGraph();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    spriteWorld_._glow_pass = false;
    set_world_shadows(spriteWorld_, false);
    spriteWorld_._render_context._exposure = 1.0f;
    spriteWorld_._draw_lights = false;
    spriteWorld_._light_draw_size = 0.1f;
    spriteWorld_.DrawSceneGraph();

    text_.updateTextLaser(world_, *music);
}

std::unique_ptr<Scene> makeZRTTrain() { return std::make_unique<ZRTTrain>(); }
