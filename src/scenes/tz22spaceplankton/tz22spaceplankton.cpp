/*
 * Draws a sphere and a sheet of instanced rods from music tracks that are read afresh for each
 * frame. init opens the tracks, builds both nodes and prepares the rod material, so it has to run
 * before draw or updateGrid, which depend on those nodes. draw first has updateGrid rewrite the
 * rods' instance arrays and blending, then sets the planet's scale, and only then starts the pass
 * that draws both through the scene graph.
 */
#include "scenes/tz22spaceplankton/tz22spaceplankton.h"

#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "objects3d/variant_preparation.h"
#include "scenes/scene_bodies.h"
#include "scenes/scene_tracks.h"
#include "scenes/tz22spaceplankton/plankton_grid.h"
#include "util/color.h"
#include "util/music/music.h"
#include "util/float_to_int.h"
#include "util/texture/texture.h"

namespace {

// Radians in a hundredth of a degree (pi / 18000): an angle track at 9000 is a quarter turn, 9000
// x 0.00017453292 = 1.5708.
constexpr float kHundredthDegree = 0.00017453292f;

const std::vector<SceneTrack> kTracks{
    {"gridProgress", 0.0f}, {"gridXMul", 0.2f},    {"gridYMul", 3.0f},     {"gridPow", 1.1f},
    {"gridSplit", 1.4f},    {"gridDrift", 10.0f},  {"gridBlendMode", 0.0f}, {"gridH", 0.16f},
    {"gridS", 1.0f},        {"gridL", 0.92f},      {"gridA", 0.8f},        {"gridEmission", 0.2f},
    {"gridBounds", 1.0f},   {"gridFalloff", 2.0f}, {"gridVariance", 2.0f}, {"gridAngle", 0.0f},
    {"gridUpAngle", 0.0f},  {"gridOffsetX", 0.0f}, {"gridOffsetY", 0.0f},  {"gridOffsetZ", 0.0f},
    {"gridPlanetSize", 17.0f},
};

}  // namespace

PlanktonParams planktonParams(const Music& music) {
    const auto value = [&music](const char* name) { return music.get_value(name); };
    PlanktonParams p;
    p.progress = value("gridProgress");
    p.xMul = value("gridXMul");
    p.yMul = value("gridYMul");
    p.pow = value("gridPow");
    p.split = value("gridSplit");
    p.drift = value("gridDrift");
    p.colour = hsl_to_rgb(glm::vec3(value("gridH"), value("gridS"), value("gridL")));
    p.alpha = value("gridA");
    p.emission = value("gridEmission");
    p.bounds = value("gridBounds");
    p.falloff = value("gridFalloff");
    // The track counts in tenths, so 2.0 there becomes a variance of 0.2.
    p.variance = value("gridVariance") * 0.1f;
    p.angle = value("gridAngle") * kHundredthDegree;
    p.upAngle = value("gridUpAngle") * kHundredthDegree;
    p.offset = {value("gridOffsetX"), value("gridOffsetY"), value("gridOffsetZ")};
    return p;
}

Tz22SpacePlankton::Tz22SpacePlankton() = default;
Tz22SpacePlankton::~Tz22SpacePlankton() = default;

void Tz22SpacePlankton::resize(int newWidth, int newHeight) { resize3D(*this, world_, newWidth, newHeight); }

void Tz22SpacePlankton::init() {
    open_scene_tracks(*music, kTracks);
    // Camera 0 and light 0 of the standard draw.
    world_._model.AddCamera();
    world_._model.AddLight();

    auto planetMaterial = std::make_shared<Material>();
    planetMaterial->base_color_texture = std::make_shared<Texture>(kPlanetTexture, true, true);
    // Built at size 1, so the scale that draw takes from gridPlanetSize sets the planet's size
    // directly.
    const auto sphere = Primitive::MakeIcosahedron(1.0f, 4);
    world_.AssignMaterial(sphere, planetMaterial);
    planet_ = world_.AddMeshNode(world_.AddMeshWithPrimitive(sphere));

    const auto rod = Primitive::MakeBox(glm::vec3(0.0f), glm::vec3(0.5f, 0.1f, 0.1f), glm::vec3(1.0f));
    world_.AssignMaterial(rod, std::make_shared<Material>());
    // updateGrid looks the rods up by this name; the planet needs none because planet_ keeps its
    // node.
    world_.AddMeshNode(world_.AddMeshWithPrimitive(rod))->name = kRodNode;

    world_.EnableSkyBox(glm::vec3(0.0f), 500.0f);
    world_.UpdateBufferObjects();
    // The rods' blend mode (updateGrid) makes them blended, lit or unlit.
    Material& rods = *world_.GetNodeMaterial(world_.GetNode(kRodNode));
    // gridBlendMode can switch the lighting at any frame, so both variants are prepared here and
    // neither has to wait for the first frame that uses it.
    for (const bool unlit : {false, true}) {
        PrepareMaterialState(world_, rods, [unlit](Material& material) {
            material.alpha_mode = AlphaMode::Blend;
            material.unlit = unlit;
        });
    }
}

void Tz22SpacePlankton::updateGrid() {
    const auto& node = world_.GetNode(kRodNode);
    Material& material = *world_.GetNodeMaterial(node);
    // Two flags share one track: 0 is GL_ONE and lit, 1 is GL_SRC_ALPHA and lit, 2 is GL_ONE and
    // unlit, 3 is GL_SRC_ALPHA and unlit. Truncation makes 2.9 count as 2.
    const int32_t blendMode = truncate_to_int(music->get_value("gridBlendMode"));
    material.alpha_mode = AlphaMode::Blend;
    material.double_sided = true;
    material.blend_src = (blendMode & 1) != 0 ? 0x0302u : 1u;  // GL_SRC_ALPHA or GL_ONE
    material.blend_dst = 1u;                                  // GL_ONE: additive
    material.unlit = (blendMode & 2) != 0;
    updatePlanktonRods(planktonParams(*music),
                       {node->local_matrices, material.instance_base_colors, material.instance_emission_colors});
}

void Tz22SpacePlankton::draw() {
    updateGrid();
    // Built from the identity each frame, so the new scale replaces the last one instead of
    // multiplying it.
    planet_->SetMatrix(0, glm::scale(glm::mat4(1.0f), glm::vec3(music->get_value("gridPlanetSize"))));
    beginStandardDraw(*this, world_);
    world_.DrawSceneGraph();
}

std::unique_ptr<Scene> makeTz22SpacePlankton() { return std::make_unique<Tz22SpacePlankton>(); }
