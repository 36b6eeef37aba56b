/*
 * Turns a grid of heat bytes into instanced cubes that hang on one node. On each enabled frame
 * updateFire empties the node's matrix list and the material's two colour lists, reads the layout
 * from the tracks, and lets appendFireCubes refill all three in step, so entry i of each list
 * describes the same cube. setupFire has to run first, because it fetches the node and opens the
 * tracks. While fireEnable is at 0.5 or below the node is hidden and its lists keep their last
 * contents.
 */
#include "scenes/zrttrain/zrttrain_fire.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/objects3d.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_tracks.h"
#include "util/music/music.h"

namespace {

struct RampStop {
    float position;
    RampColour colour;
};

// In descending order of position.
const std::array<RampStop, 4> kRamp{{
    {1.0f, {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}},
    {0.4f, {{1.0f, 1.0f, 0.0f, 1.0f}, {0.7f, 0.7f, 0.0f}}},
    {0.05f, {{1.0f, 0.0f, 0.0f, 1.0f}, {0.3f, 0.0f, 0.0f}}},
    {0.0f, {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}},
}};

// The decay, burn and ASCII tracks drive the ASCII layer; the others the cubes.
const std::array<SceneTrack, 15> kFireTracks{{
    {"fireEnable", 1.0f}, {"fireDecay", 0.1f}, {"fireDecayTarget", 0.25f}, {"fireDecaySpeed", 0.2f},
    {"fireScale", 1.5f}, {"fireSpacing", 2.1f}, {"fireSpread", 1.0f}, {"fireSpreadXMul", 2.0f},
    {"fireBurn", 1.0f}, {"fireLean", -2.0f}, {"fireX", 0.0f}, {"fireY", 0.0f}, {"fireZ", 0.0f},
    {"asciiFullScreen", 0.0f}, {"asciiScene", 0.0f},
}};

// The rows of the heat output that become cubes: the last row is the fire's floor.
constexpr int32_t kFireCubeRows = kAsciiRows - 1;

}  // namespace

RampColour colourRampAt(float x) {
    for (size_t i = 0; i < kRamp.size(); ++i) {
        const RampStop& stop = kRamp[i];
        if (x == stop.position || i + 1 == kRamp.size()) {
            return stop.colour;
        }
        // Here x lies between this stop and the hotter one above it, since the hotter stops were
        // tried first. For x = 0.7 the stop is 0.4 and the one above is 1.0, so t = 0.5 and the
        // base colour is (1, 1, 0.5, 1), halfway from yellow to white.
        if (x > stop.position && i > 0) {
            const RampStop& above = kRamp[i - 1];
            const float t = (x - stop.position) / (above.position - stop.position);
            return {t * above.colour.base + (1.0f - t) * stop.colour.base,
                    t * above.colour.emission + (1.0f - t) * stop.colour.emission};
        }
    }
    return kRamp.back().colour;
}

void appendFireCubes(const FireIntensity& heat, const FireLayout& layout, std::vector<glm::mat4>& matrices,
                     std::vector<glm::vec4>& baseColours, std::vector<glm::vec3>& emissions) {
    // The translation is multiplied in after the scale, so positions count in unscaled cube units
    // and shrink along with the cube. That is why readLayout divides the offset by the scale.
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(layout.scale));
    for (int32_t column = 0; column < kAsciiColumns; ++column) {
        for (int32_t row = 0; row < kFireCubeRows; ++row) {
            const uint8_t value = heat[static_cast<size_t>(row)][static_cast<size_t>(column)];
            // A cold cell adds nothing to any of the three lists, which keeps them equally long.
            if (value == 0) {
                continue;
            }
            const float h = static_cast<float>(value) * 0.003921569f;
            const RampColour colour = colourRampAt(h);
            baseColours.push_back(colour.base);
            emissions.push_back(colour.emission);

            const auto height = static_cast<float>(kFireCubeRows - row);
            // The fourth power keeps hot cells almost on the grid and lets cool ones drift: q is 0
            // at h = 1, 0.0625 at h = 0.5 and near 1 at h = 0.1 or less.
            const float q = std::pow(1.0f - h, 4.0f);
            const float m = q * layout.spread * height;
            // Column 40 is the middle. With the default layout, h = 0.5 and height 10 give m =
            // 0.625, so columns stand 2.1125 apart, y is 21 + 0.625 - 1 = 20.625 and z is -1.25.
            const glm::vec3 position{(m * layout.sideways + layout.pitch) * static_cast<float>(column - 40) + layout.offset.x,
                                     height * layout.pitch + layout.offset.y + m - 1.0f,
                                     q * layout.lean * height + layout.offset.z};
            matrices.push_back(glm::translate(scale, position));
        }
    }
}

FireLayout ZrtTrainFire::readLayout(const Music& music) {
    FireLayout layout;
    layout.scale = music.get_value("fireScale") * 0.01f;
    layout.pitch = music.get_value("fireSpacing");
    layout.spread = music.get_value("fireSpread");
    // Needs spread to be read already. As m contains spread too, the sideways drift grows with its
    // square.
    layout.sideways = music.get_value("fireSpreadXMul") * layout.spread * 0.01f;
    layout.lean = music.get_value("fireLean");
    // Undoes the scaling in appendFireCubes: fireX = 3 at scale 0.015 becomes 200 and ends up at 3
    // again. The scale must not be zero.
    layout.offset = music.get_vec3("fireX", "fireY", "fireZ") / layout.scale;
    return layout;
}

void ZrtTrainFire::setupFire(Objects3D& world, Music& music) {
    world.Load("data/models/brumvale/cube_flat/cube_flat.glb", false, true);
    node_ = world.GetNode(kNodeName);
    open_scene_tracks(music, kFireTracks);
}

void ZrtTrainFire::updateFire(Objects3D& world, Music& music, const FireIntensity& heat) {
    const bool enabled = music.get_value("fireEnable") > 0.5f;
    show_node(*node_, enabled);
    if (!enabled) {
        return;
    }
    Material& material = *world.GetNodeMaterial(node_);
    material.roughness = 0.5f;
    material.metallic = 0.0f;
    material.base_color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    node_->local_matrices.clear();
    material.instance_base_colors.clear();
    material.instance_emission_colors.clear();
    // Room for every cell of the fire at once: its lists do not grow again as the flames rise.
    constexpr size_t kCells = static_cast<size_t>(kAsciiColumns) * kFireCubeRows;
    node_->local_matrices.reserve(kCells);
    material.instance_base_colors.reserve(kCells);
    material.instance_emission_colors.reserve(kCells);
    appendFireCubes(heat, readLayout(music), node_->local_matrices, material.instance_base_colors,
                    material.instance_emission_colors);
}
