/*
 * Draws a planet ringed by ribbons whose height follows the notes of one MIDI track. init resolves
 * the track and creates one empty primitive per ribbon, all sharing a blended material. Each draw
 * brings the note history up to the current beat, rebuilds the ribbons' vertices from it and then
 * draws the graph. The history step has to come first, because it also sizes the per-ribbon
 * histories that the rebuild indexes.
 */
#include "scenes/tz22planetribbons/tz22planetribbons.h"

#include <GL/glew.h>
#include <fmt/format.h>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "scenes/scene_bodies.h"
#include "scenes/scene_tracks.h"
#include "util/log/exit_msg.h"
#include "util/music/music.h"
#include "util/texture/texture.h"

namespace {

// Some values are in scaled units that drawRibbons converts: height in tenths, ribbon width in
// hundredths, angle offset in degrees.
const std::vector<SceneTrack> kTracks{
    {"prbnLineWidth", 4.0f}, {"prbnInnerRadius", 1.2f}, {"prbnSpacing", 0.1f},   {"prbnHeight", 3.0f},
    {"prbnSamples", 1024.0f}, {"prbnRibbonWidth", 5.0f}, {"prbnAngleOffset", 0.0f},
};

}  // namespace

Tz22PlanetRibbons::Tz22PlanetRibbons() = default;
Tz22PlanetRibbons::~Tz22PlanetRibbons() = default;

void Tz22PlanetRibbons::resize(int newWidth, int newHeight) { resize3D(*this, world_, newWidth, newHeight); }

void Tz22PlanetRibbons::init() {
    // Camera 0 and light 0 of the standard draw.
    world_._model.AddCamera();
    world_._model.AddLight();
    world_.Load(kPlanetFile, false, true);
    world_.EnableSkyBox(glm::vec3(0.0f), 150.0f);
    initRibbons();
    world_.UpdateBufferObjects();
}

void Tz22PlanetRibbons::initRibbons() {
    open_scene_tracks(*music, kTracks);
    if (!music->notes) {
        ExitMsg(__FILE__, __LINE__, "Attempted to get note lookup table without a valid MIDI file loaded!");
    }
    noteTrack_ = music->track_index(kNoteTrack);
    // Every note query needs a track: without it the ribbons would read the note data at -1.
    if (noteTrack_ < 0) ExitMsg(__FILE__, __LINE__, "Couldn't find note track {}", kNoteTrack);
    ribbonCount_ = ribbonCount(music->note_count(noteTrack_));
    // These positions index the values that the sampler returns, so the track's key list and its
    // modulator values have to be in the same order.
    noteIndices_ = ribbonNoteIndices(music->track_keys(noteTrack_));

    auto material = std::make_shared<Material>();
    material->metallic = 0.0f;
    material->alpha_mode = AlphaMode::Blend;
    material->blend_src = GL_SRC_ALPHA;
    // The fade along a ribbon is in its vertex alpha, which shows through this blending.
    material->blend_dst = GL_ONE_MINUS_SRC_ALPHA;
    material->base_color = glm::vec4(1.0f);
    material->base_color_texture = std::make_shared<Texture>(kRibbonTexture, true, true);
    for (int32_t k = 0; k < ribbonCount_; ++k) {
        auto ribbon = std::make_shared<Primitive>();
        ribbon->name = fmt::format("ribbonTris{}", k);
        // The strides match what drawRibbons fills in per vertex: 3 position, 3 normal, 2 texture
        // and 4 colour floats.
        ribbon->position_stride = 3;
        ribbon->normal_stride = 3;
        ribbon->texcoord_stride = 2;
        ribbon->color_stride = 4;
        ribbon->draw_mode = GL_TRIANGLE_STRIP;
        world_.AssignMaterial(ribbon, material);
        world_.AddMeshNode(world_.AddMeshWithPrimitive(ribbon));
        // The scene keeps its own reference because drawRibbons rewrites the vertices of the same
        // primitive each frame.
        ribbons_.push_back(std::move(ribbon));
    }
}

void Tz22PlanetRibbons::updateRibbons() {
    const auto beats = static_cast<float>(music->get_beats());
    const int32_t samples = ribbonSampleCount(music->get_value("prbnSamples"));
    // The explicit return type matters: without it the lambda would return a copy, and the
    // sampler's reference would dangle. values_ is overwritten by each call, which is fine because
    // a sample is used up before the next is taken.
    history_.update(beats, samples, noteIndices_, ribbonCount_, [this](double t) -> const std::vector<float>& {
        music->modulator_values_into(static_cast<uint32_t>(noteTrack_), t, values_);
        return values_;
    });
}

void Tz22PlanetRibbons::drawRibbons() {
    glLineWidth(music->get_value("prbnLineWidth"));
    // With the default tracks this gives a height of 3 x 0.1 = 0.3 and a width of 5 x 0.01 = 0.05;
    // the last factor turns degrees into radians.
    const RibbonShape shape{
        .innerRadius = music->get_value("prbnInnerRadius"),
        .spacing = music->get_value("prbnSpacing"),
        .height = music->get_value("prbnHeight") * 0.1f,
        .width = music->get_value("prbnRibbonWidth") * 0.01f,
        .angleOffset = music->get_value("prbnAngleOffset") * 0.017453292f,
    };
    const auto beats = static_cast<float>(music->get_beats());
    for (int32_t m = 0; m < ribbonCount_; ++m) {
        Primitive& ribbon = *ribbons_[static_cast<size_t>(m)];
        // ribbonStrip appends, so without clearing, each frame's strip would be added to the last
        // one. The vectors keep their capacity for the next frame.
        ribbon.positions.clear();
        ribbon.normals.clear();
        ribbon.texcoords.clear();
        ribbon.colors.clear();
        ribbonStrip(shape, m, ribbonCount_, history_.histories()[static_cast<size_t>(m)], history_.cursor(), beats,
                    ribbon.positions, ribbon.texcoords, ribbon.colors);
        // The list was cleared, so resize fills it with zeros, and setting each second component
        // makes all normals (0, 1, 0). 1024 samples give 2048 vertices and 6144 floats.
        ribbon.normals.resize(ribbon.positions.size(), 0.0f);
        for (size_t y = 1; y < ribbon.normals.size(); y += 3) ribbon.normals[y] = 1.0f;
        ribbon.attributes_dirty = true;
        ribbon.UpdateBufferObjects();
    }
}

void Tz22PlanetRibbons::draw() {
    beginStandardDraw(*this, world_);
    updateRibbons();
    drawRibbons();
    world_.DrawSceneGraph();
}

std::unique_ptr<Scene> makeTz22PlanetRibbons() { return std::make_unique<Tz22PlanetRibbons>(); }
