/*
 * Spreads a field of sprite instances over a few upright planes, one node per picture.
 * setupRastaField adds the nodes in the order of kSpriteFiles, and that position is the sprite
 * number by which updateRastaField later finds them. Each enabled frame empties the matrix lists
 * and refills them through a callback from rasta_column, so setup has to come first.
 */
#include "scenes/zrttrain/zrttrain_sprites.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_tracks.h"
#include "scenes/zrttrain/rasta_column.h"
#include "util/music/music.h"
#include "util/float_to_int.h"
#include "util/texture/texture.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr std::array<const char*, kRastaSpriteCount> kSpriteFiles{
    "data/scenes/zrt20/skulk/rastafield/giraff.png", "data/scenes/zrt20/skulk/rastafield/pipe.png",
    "data/scenes/zrt20/skulk/rastafield/pot.png", "data/scenes/zrt20/skulk/rastafield/stjerne.png"};

// The sprite planes stand upright, facing +x.
glm::mat4 sprite_orientation() {
    // The second rotation acts first on a vertex: it turns +y to +x, and the rotation about x then
    // leaves that direction alone while it brings +z up to +y.
    const glm::mat4 r = glm::rotate(glm::mat4(1.0f), -kHalfPi, glm::vec3(1.0f, 0.0f, 0.0f));
    return glm::rotate(r, -kHalfPi, glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace

void ZrtTrainSprites::setupRastaField(Objects3D& spriteWorld, Music& music) {
    for (const char* file : kSpriteFiles) addRastaSprite(spriteWorld, file);
    static const std::vector<SceneTrack> kTracks{
        {"rastaEnable", 1.0f},  {"rastaNumStars", 256.0f}, {"rastaX", 0.0f},         {"rastaY", 0.0f},
        {"rastaZ", 0.0f},       {"rastaXRange", 250.0f},   {"rastaYRange", 20.0f},   {"rastaZRange", 150.0f},
        {"rastaScale", 20.0f},  {"rastaMoveSpeed", 1.0f},  {"rastaRotSpeed", 1.0f},  {"billEnable", 1.0f},
        {"billX", 0.0f},        {"billY", 0.0f},           {"billZ", 0.0f},
    };
    open_scene_tracks(music, kTracks);
}

void ZrtTrainSprites::addRastaSprite(Objects3D& spriteWorld, const std::string& path) {
    auto plane = Primitive::MakePlane(1.0f, 1.0f, 1.0f);
    // Turning the vertices once here means the instance matrices need not contain this rotation.
    plane->TransformVertices(sprite_orientation());
    auto material = std::make_shared<Material>();
    material->roughness = 1.0f;
    material->metallic = 0.0f;
    material->base_color = glm::vec4(1.0f);
    // Masking keeps or drops whole pixels by their alpha, so overlapping sprites need no sorting
    // by depth.
    material->alpha_mode = AlphaMode::Mask;
    material->base_color_texture = std::make_shared<Texture>(path);
    spriteWorld.AssignMaterial(plane, material);
    nodes_.push_back(spriteWorld.AddMeshNode(spriteWorld.AddMeshWithPrimitive(plane), spriteWorld.GetMasterNode()));
}

void ZrtTrainSprites::updateRastaField(Objects3D& /*spriteWorld*/, Music& music) {
    const double beat = music.get_beats();
    music.get_value("billEnable");  // read every frame, without effect
    const bool on = music.get_value("rastaEnable") > 0.5f;
    // All nodes are switched before the early return, so turning the track off hides the whole
    // field at once.
    for (const std::shared_ptr<SceneNode>& node : nodes_) show_node(*node, on);
    if (!on) return;
    const glm::vec3 base{music.get_value("rastaX"), music.get_value("rastaY"), music.get_value("rastaZ")};
    const int32_t n = truncate_to_int(music.get_value("rastaNumStars"));
    // The callback below only appends, so without this the instances of earlier frames would pile
    // up.
    for (const std::shared_ptr<SceneNode>& node : nodes_) node->local_matrices.clear();
    rasta_column(n, base, music.get_value("rastaYRange"), music.get_value("rastaRotSpeed"), beat,
                 [this](size_t sprite, const glm::mat4& matrix) {
                     // The index is not checked: sprite has to be below the number of nodes that
                     // setupRastaField added.
                     nodes_[sprite]->local_matrices.push_back(matrix);
                 });
}
