/*
 * Builds the train scene's props once and places them anew from music tracks each frame. Setup
 * methods load or build the nodes, and all but the floor's open the tracks that their update
 * method reads. The train, clown and recycling updates set the node's visibility first and return
 * early when it is off, leaving the old matrices in place. The train, clown and light box nodes
 * are looked up by name on every update, while the recycling node is kept as a member, so
 * setupRecycling must run before updateRecycling.
 */
#include "scenes/zrttrain/zrttrain_props.h"

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_tracks.h"
#include "scenes/zrttrain/layer_switches.h"
#include "scenes/zrttrain/prop_layout.h"
#include "util/log/log.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

constexpr const char* kTrainFile = "data/models/brumvale/train/train.gltf";
constexpr const char* kClownFile = "data/models/brumvale/clown/clown.gltf";
constexpr const char* kAsphalt = "data/materials/asphalt13/";
constexpr const char* kSignTexture = "data/scenes/zrt20/recycling/white_on_green.jpg";
constexpr const char* kSignMetallicRoughness = "data/scenes/zrt20/recycling/white_on_green_metallic-roughness.jpg";
constexpr const char* kClownNode = "clown-Body_7";
constexpr const char* kTrainNode = "train-Body";
constexpr const char* kLightBoxNode = "cube_flat-Cube-1";
// Pi / 180, for turning degrees into radians: -90 becomes about -1.5708.
constexpr float kDegrees = 0.017453292f;
const glm::vec4 kSignGreen{0.2039216f, 0.5960785f, 0.0f, 1.0f};

std::shared_ptr<Material> plain_material(float roughness, float metallic) {
    auto material = std::make_shared<Material>();
    material->roughness = roughness;
    material->metallic = metallic;
    return material;
}

// A mesh node under `parent` showing the primitive in the material.
std::shared_ptr<SceneNode>& add_shape(Objects3D& world, const std::shared_ptr<Primitive>& primitive,
                                      const std::shared_ptr<Material>& material,
                                      const std::shared_ptr<SceneNode>& parent) {
    world.AssignMaterial(primitive, material);
    // Hands back a reference to the new node, so that callers can name or place it in the same
    // statement.
    return world.AddMeshNode(world.AddMeshWithPrimitive(primitive), parent);
}

}  // namespace

// Builds a new Texture on each call; nothing is cached here, so a caller that wants to share one
// has to keep it.
std::shared_ptr<Texture> ZrtTrainProps::loadAsphaltAoTexture() {
    return std::make_shared<Texture>(std::string(kAsphalt) + "Asphalt_13_ao_4k.jpg");
}

std::shared_ptr<Texture> ZrtTrainProps::loadAsphaltRoughnessTexture() {
    return std::make_shared<Texture>(std::string(kAsphalt) + "Asphalt_13_roughness__4k.jpg");
}

void ZrtTrainProps::setupFloor(Objects3D& world, Music& /*music*/) {
    auto material = std::make_shared<Material>(MaterialPreset::DefaultWhite);
    material->name = "Floor Material";
    material->base_color = {0.2f, 0.2f, 0.2f, 1.0f};
    material->emissive = glm::vec3(0.0f);
    material->roughness = 1.0f;
    material->metallic = 0.0f;
    material->base_color_texture = std::make_shared<Texture>(std::string(kAsphalt) + "Asphalt13_diffuse_4k.jpg");
    material->normal_texture = std::make_shared<Texture>(std::string(kAsphalt) + "Asphalt_13_normal_4k.jpg");
    // The roughness map goes in unchanged: roughness from its green channel, metallic from blue x 0.
    material->metallic_roughness_texture = loadAsphaltRoughnessTexture();
    material->occlusion_texture = loadAsphaltAoTexture();
    add_shape(world, Primitive::MakePlane(3000.0f, 3000.0f, 1000.0f), material, world.GetMasterNode())->name =
        "FloorNode";
}

void ZrtTrainProps::setupTrain(Objects3D& world, Music& music) {
    // The count before loading marks where the train's own materials begin. With 10 before and 14
    // after, only materials 10 to 13 are changed below, which relies on Load appending to the end
    // of the list.
    const size_t before = world._model.materials.size();
    world.Load(kTrainFile, true, true);
    const size_t added = world._model.materials.size() - before;
    LogVerbose("We just added {} materials", added);
    for (size_t i = before; i < world._model.materials.size(); ++i) {
        world._model.materials[i]->roughness = 0.9f;
        world._model.materials[i]->metallic = 0.1f;
    }
    show_node(*world.GetNode("train-RailStraight"), false);
    // The name is built with two fixed zeros, which fits single-digit numbers only.
    for (int k = 1; k <= 6; ++k) show_node(*world.GetNode("train-RailStraight_00" + std::to_string(k)), false);
    static const std::vector<SceneTrack> kTracks{{"trainEnabled", 1.0f}, {"trainScale", 0.2f}, {"trainX", 3.9f},
                                                 {"trainY", 3.9f},       {"trainZ", 0.0f},     {"trainRotate", -90.0f}};
    open_scene_tracks(music, kTracks);
}

void ZrtTrainProps::updateTrain(Objects3D& world, Music& music) {
    SceneNode& body = *world.GetNode(kTrainNode);
    show_node(body, track_on(music, "trainEnabled"));
    // Relies on show_node having just updated the visible flag.
    if (!body.visible) return;
    const glm::vec3 at{music.get_value("trainX"), music.get_value("trainY"), music.get_value("trainZ")};
    // The scale is applied to the model before the translation, so trainX, trainY and trainZ do
    // not change with trainScale: at 0.2, a point 10 units from the model's origin lands 2 units
    // from the train's position.
    body.SetMatrix(0, glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(music.get_value("trainScale"))));
}

void ZrtTrainProps::setupClowns(Objects3D& world, Music& music) {
    world.Load(kClownFile, true, true);
    show_node(*world.GetNode("clown-Cube"), false);
    show_node(*world.GetNode("clown-Cube_001"), false);
    static const std::vector<SceneTrack> kTracks{
        {"clownEnabled", 1.0f}, {"clownScale", 1.0f}, {"clownX", 3.9f},    {"clownY", 0.0f},     {"clownZ", 0.0f},
        {"clownNumX", 1.0f},    {"clownNumZ", 1.0f},  {"clownStep", 5.0f}, {"clownRotate", -90.0f},
    };
    open_scene_tracks(music, kTracks);
}

void ZrtTrainProps::updateClowns(Objects3D& world, Music& music) {
    SceneNode& node = *world.GetNode(kClownNode);
    show_node(node, track_on(music, "clownEnabled"));
    if (!node.visible) return;
    const float k = music.get_value("clownScale") * 0.1f;
    const float angle = music.get_value("clownRotate") * kDegrees;
    // The clown's own box (one identity copy) sets the height its feet stand at.
    node.local_matrices.assign(1, glm::mat4(1.0f));
    glm::vec3 lo;
    glm::vec3 hi;
    world.GetBoundingBox(kClownNode, lo, hi);
    // Lifts the grid by the scaled depth of the box below its origin. With lo.y = -2 and k = 0.1
    // the centre is 0.2 above clownY, which puts the feet at clownY itself.
    const glm::vec3 centre{music.get_value("clownX"), music.get_value("clownY") - lo.y * k, music.get_value("clownZ")};
    // Writes to the same list that was reset for measuring, so the box must be read before this
    // call.
    clown_grid(music.get_value("clownNumX"), music.get_value("clownNumZ"), music.get_value("clownStep"), centre, k,
               angle, node.local_matrices);
}

void ZrtTrainProps::setupRecycling(Objects3D& world, Music& music) {
    // A world without nodes has no master node yet, and the next line needs one as parent.
    if (world._model.nodes.empty()) world._model.AddMasterNode();
    // This node carries no shape of its own. The three parts below are its children, so
    // updateRecycling places whole signs by changing only this node's matrices.
    recyclingNode_ = world.AddChildNode(world.GetMasterNode());

    auto sign = plain_material(0.1f, 0.9f);
    sign->base_color_texture = std::make_shared<Texture>(kSignTexture);
    sign->metallic_roughness_texture = std::make_shared<Texture>(kSignMetallicRoughness);
    auto body = plain_material(0.1f, 0.9f);
    body->base_color = kSignGreen;
    auto frame = plain_material(0.0f, 1.0f);
    frame->base_color = kSignGreen;

    const glm::vec3 centre(0.0f);
    // The box is built round the origin and raised by half its height (2.2 / 2 = 1.1), so it
    // stands on y = 0.
    add_shape(world, Primitive::MakeBox(centre, {4.4f, 2.2f, 2.2f}, {2, 1, 1}), sign, recyclingNode_)
        ->SetMatrix(0, glm::translate(glm::mat4(1.0f), {0.0f, 1.1f, 0.0f}));
    // Measures 93% of the sign in width and height but is longer in z, 2.508 against 2.2, so it
    // sticks out by 0.154 at each end. Its lift is again half its height.
    add_shape(world, Primitive::MakeBox(centre, {4.092f, 2.046f, 2.508f}, {2, 1, 1}), body, recyclingNode_)
        ->SetMatrix(0, glm::translate(glm::mat4(1.0f), {0.0f, 1.023f, 0.0f}));
    SceneNode& frameNode =
        *add_shape(world, Primitive::MakeBox(centre, {3.784f, 1.892f, 6.6f}, {1, 1, 1}), frame, recyclingNode_);
    // Lifts the frame's box by half its height, 1.892 / 2. The part offsets below start from this
    // raised centre.
    const glm::mat4 b = glm::translate(glm::mat4(1.0f), {0.0f, 0.946f, 0.0f});
    // One box is drawn three times, squeezed into two side walls and a top. A wall is 3.784 x 0.05
    // = 0.1892 thick, so its centre at 1.7974 puts the outer face at 1.892, the box's own edge.
    // The walls end at y = 1.7028, exactly where the top slab begins. The scale comes last in each
    // product, so it does not shrink the offsets.
    frameNode.local_matrices = {
        glm::scale(glm::translate(b, {1.7974f, -0.1892f, 0.0f}), {0.05f, 1.0f, 1.0f}),
        glm::scale(glm::translate(b, {-1.7974f, -0.1892f, 0.0f}), {0.05f, 1.0f, 1.0f}),
        glm::scale(glm::translate(b, {0.0f, 0.8514f, 0.0f}), {1.0f, 0.1f, 1.0f}),
    };
    static const std::vector<SceneTrack> kTracks{
        {"recyEnable", 1.0f}, {"recyX", 0.0f}, {"recyZ", 0.0f}, {"recyInstances", 1.0f}, {"recyDist", 5.0f}};
    open_scene_tracks(music, kTracks);
}

void ZrtTrainProps::updateRecycling(Objects3D& /*world*/, Music& music) {
    SceneNode& node = *recyclingNode_;
    show_node(node, track_on(music, "recyEnable"));
    if (!node.visible) return;
    // Fills the parent's matrices; the local matrices of the three parts stay as setupRecycling
    // left them.
    recycling_row(music.get_value("recyX"), music.get_value("recyZ"), music.get_value("recyInstances"),
                  music.get_value("recyDist"), node.local_matrices);
}

// Has no on/off track here and opens none: the node and the lbox tracks must exist before the
// first call. The material values are written again on every call.
void ZrtTrainProps::updateLightBox(Objects3D& world, Music& music, const glm::vec3& lightPosition) {
    const std::shared_ptr<SceneNode>& node = world.GetNode(kLightBoxNode);
    Material& material = *world.GetNodeMaterial(node);
    material.roughness = 0.1f;
    material.metallic = 0.9f;
    // lboxScale is a percentage, so 100 gives a scale of 1. lboxRot is passed on as read, without
    // the conversion to radians that clownRotate gets.
    light_box(lightPosition, music.get_value("lboxRot"), music.get_value("lboxScale") * 0.01f,
              music.get_value("lboxDist"), node->local_matrices);
}
