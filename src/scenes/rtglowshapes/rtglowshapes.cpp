/*
 * Rebuilds the ring geometry on the CPU for each frame: init makes the program and opens the
 * tracks, then draw sets up the pass, refills the two float arrays from the current track values
 * and issues one draw call. init has to run first, since draw dereferences the program it creates.
 * The arrays are members, so their capacity carries over between frames.
 */
#include "scenes/rtglowshapes/rtglowshapes.h"

#include <GL/glew.h>

#include "scenes/vertex_colour_pass.h"
#include "scenes/rtglowshapes/glow_shapes.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"

RtGlowShapes::RtGlowShapes() = default;
RtGlowShapes::~RtGlowShapes() = default;

const std::vector<SceneTrack>& RtGlowShapes::tracks() {
    static const std::vector<SceneTrack> kTracks{
        {"rtgsCol1H", 0.2f},   {"rtgsCol1S", 0.2f},   {"rtgsCol1L", 0.5f},   {"rtgsCol1A", 0.5f},
        {"rtgsCol2H", 0.8f},   {"rtgsCol2S", 0.5f},   {"rtgsCol2L", 0.5f},   {"rtgsCol2A", 0.5f},
        {"rtgsRot", 0.0f},     {"rtgsRotMod1", 0.0f}, {"rtgsRotMod2", 0.0f}, {"rtgsRotMod3", 0.0f},
        {"rtgsProtLength", 0.0f}, {"rtgsRadius1", 4.0f}, {"rtgsRadius2", 2.0f}, {"rtgsOffset1", 0.0f},
        {"rtgsOffset2", 3.0f}, {"rtgsOffset3", -3.0f}, {"rtgsSize", 2.0f},    {"rtgsBorder", 0.2f},
    };
    return kTracks;
}

void RtGlowShapes::init() {
    program_.reset();
    program_ = std::make_unique<ShaderProgram>(MakeVertexColor3DConstructor("GlowShapesColor3d"));
    open_scene_tracks(*music, tracks());
    place_grid_camera(camera_);
}

void RtGlowShapes::draw() {
    // The pose init gave: this scene never follows the camera tracks.
    begin_vertex_colour_pass(camera_, *program_, width, height, aspect);

    // build_glow_shapes appends, so without these two clears every frame would add another 3072
    // vertices to those already drawn.
    colours_.clear();
    positions_.clear();
    rebuildShapes();
}

void RtGlowShapes::rebuildShapes() {
    build_glow_shapes(glow_shapes_from_tracks(*music), positions_, colours_);
    upload_vertex_colours(mesh_, positions_, colours_);
    mesh_.draw(GL_TRIANGLES);
}

std::unique_ptr<Scene> makeRtGlowShapes() {
    return std::make_unique<RtGlowShapes>();
}
