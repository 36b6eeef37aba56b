/*
 * Hangs a flat screen in a loaded monitor model and, each frame, chooses its picture and poses the
 * monitor. setupCrt has to come first, because it makes the screen node and the material that
 * prepareScreen and updateCrt work on. The picture is not copied: updateCrt puts the first texture
 * of the text target or of the ASCII frame into the material. The tracks decide which of them is
 * shown, and whether the monitor is visible at all.
 */
#include "scenes/zrttrain/zrttrain_crt.h"

#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "objects3d/variant_preparation.h"
#include "scenes/scene_tracks.h"
#include "scenes/zrttrain/layer_switches.h"
#include "scenes/zrttrain/prop_layout.h"
#include "util/fbo/fbo.h"
#include "util/log/log.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

constexpr const char* kCrtFile = "data/models/modelbay/crt_monitor/crt.gltf";
constexpr const char* kCrtNode = "crt";
constexpr const char* kScreenNode = "crt_screen";

}  // namespace

void ZrtTrainCrt::setupCrt(Objects3D& world, Music& music) {
    world.Load(kCrtFile, true, true);
    const std::shared_ptr<SceneNode> monitor = world.GetNode(kCrtNode);
    glm::vec3 lo;
    glm::vec3 hi;
    world.GetBoundingBox(kCrtNode, lo, hi);
    LogVerbose("Bbox lo: {} {} {}", lo.x, lo.y, lo.z);
    LogVerbose("Bbox hi: {} {} {}", hi.x, hi.y, hi.z);
    LogVerbose("CRT node center: {} {} {}", (lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);

    // The screen is a square with three quarters of the monitor's z extent as its side: a box from
    // -20 to 20 gives 30.
    const float side = (hi.z - lo.z) * 0.75f;
    screenMaterial_ = std::make_shared<Material>();
    screenMaterial_->roughness = 1.0f;
    screenMaterial_->metallic = 0.0f;
    screenMaterial_->base_color = {0.0f, 0.0f, 0.0f, 1.0f};  // black until the first frame
    // The plane faces into the monitor (-x) while its picture reads the right way round from the
    // front (+x): drawn from both sides, the front shows it.
    screenMaterial_->double_sided = true;
    auto plane = Primitive::MakePlane(side, side, 1.0f);
    // The turn is worked into the vertices, which leaves the node's matrix with nothing but the
    // shift below.
    plane->TransformVertices(crt_screen_orientation());
    world.AssignMaterial(plane, screenMaterial_);
    // As a child of the monitor, the screen follows the pose that updateCrt sets and needs none of
    // its own.
    screen_ = world.AddMeshNode(world.AddMeshWithPrimitive(plane), monitor);
    screen_->name = kScreenNode;
    // Sets the plane back from the front of the box, at 83.3 % of its +x limit: a limit of 30 puts
    // it at about 25.
    screen_->SetMatrix(0, glm::translate(glm::mat4(1.0f), {hi.x * 0.833f, 0.0f, 0.0f}));

    static const std::vector<SceneTrack> kTracks{
        {"crtmEnabled", 1.0f}, {"crtmScale", 1.0f},   {"crtmX", 0.0f},       {"crtmY", 0.0f},
        {"crtmZ", 0.0f},       {"crtmRotate", 0.0f},  {"crtmRotateY", 0.0f}, {"crtmRotateZ", 0.0f},
        {"crtmSinProg", 0.0f}, {"crtmSinHeight", 1.0f}, {"crtsEnable", 1.0f},
    };
    open_scene_tracks(music, kTracks);
}

void ZrtTrainCrt::prepareScreen(Objects3D& world) {
    // The screen shows a picture (updateCrt) as its colour and emission.
    PrepareMaterialState(world, *screenMaterial_, [](Material& material) {
        const std::shared_ptr<Texture> picture = MakeSharedTexture();
        material.base_color_texture = picture;
        material.emissive_texture = picture;
    });
}

// The scene asks this before updateCrt, to know whether the ASCII frame has to be drawn at all.
// Both choose through crt_screen_source and must stay in step, or the screen could show a frame
// that was not drawn this time.
CrtScreenSource ZrtTrainCrt::shownSource(const Music& music) {
    if (!track_on(music, "crtmEnabled")) return CrtScreenSource::None;
    return crt_screen_source(music.get_value("crtsEnable"));
}

void ZrtTrainCrt::updateCrt(Objects3D& world, Music& music, const FBO* textTarget, const FBO* asciiFrame) {
    SceneNode& monitor = *world.GetNode(kCrtNode);
    show_node(monitor, music.get_value("crtmEnabled") > 0.5f);
    // A hidden monitor keeps its last pose and picture; both are set again in the first frame that
    // shows it.
    if (!monitor.visible) return;
    const float screen = music.get_value("crtsEnable");
    show_node(*screen_, screen > 0.5f);

    const FBO* source = nullptr;
    switch (crt_screen_source(screen)) {
        case CrtScreenSource::Text: source = textTarget; break;
        case CrtScreenSource::Ascii: source = asciiFrame; break;
        case CrtScreenSource::None: break;
    }
    // Without a source the material is left alone and keeps its previous picture. A source that
    // has no textures clears the picture instead.
    if (source != nullptr) {
        const std::shared_ptr<Texture> picture = source->_textures.empty() ? nullptr : source->_textures[0];
        screenMaterial_->base_color = glm::vec4(1.0f);
        screenMaterial_->base_color_texture = picture;
        screenMaterial_->emissive = glm::vec3(1.0f);
        screenMaterial_->emissive_texture = picture;
    }

    // The pose is reset before measuring, so that crt_matrix gets the box of the unposed model and
    // not one that already contains the last frame's movement.
    monitor.SetMatrix(0, glm::mat4(1.0f));
    glm::vec3 lo;
    glm::vec3 hi;
    world.GetBoundingBox(kCrtNode, lo, hi);
    CrtPose pose;
    pose.base = {music.get_value("crtmX"), music.get_value("crtmY"), music.get_value("crtmZ")};
    // The scale track is a percentage: 100 is the model's own size, and the default of 1 gives a
    // factor of 0.01.
    pose.scale = music.get_value("crtmScale") * 0.01f;
    pose.angles = {music.get_value("crtmRotate"), music.get_value("crtmRotateY"), music.get_value("crtmRotateZ")};
    pose.hop = music.get_value("crtmSinProg");
    pose.hopHeight = music.get_value("crtmSinHeight");
    monitor.SetMatrix(0, crt_matrix(lo, hi, pose));
}
