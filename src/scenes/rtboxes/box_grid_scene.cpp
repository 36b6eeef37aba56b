/*
 * Runs a box grid scene from tracks to screen. The init step builds the shader program, opens the
 * prefixed tracks and places the camera. Each draw updates the camera, begins the vertex colour
 * pass with it, empties the two vertex lists and has them refilled, uploaded and drawn. The track
 * prefix links the two halves, since the names opened at init are the ones read back every frame.
 */
#include "scenes/rtboxes/box_grid_scene.h"

#include <array>
#include <utility>

#include <GL/glew.h>

#include "util/input_state.h"
#include "scenes/rtboxes/box_grid.h"
#include "scenes/vertex_colour_pass.h"
#include "util/growing_list.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"

namespace {

// Track name endings and defaults in opening order.
constexpr std::array<std::pair<const char*, float>, 18> kGridTracks{{
    {"Col1H", 0.2f},   {"Col1S", 0.2f},   {"Col1L", 0.5f},      {"Col1A", 0.5f},      {"Col2H", 0.8f},
    {"Col2S", 0.5f},   {"Col2L", 0.5f},   {"Col2A", 0.5f},      {"Width1", 1.0f},     {"Height1", 1.0f},
    {"Depth1", 10.0f}, {"Width2", 5.0f},  {"Height2", 5.0f},    {"Depth2", 50.0f},    {"WidthSpace", 5.0f},
    {"HeightSpace", 5.0f}, {"WidthCount", 2.0f}, {"HeightCount", 2.0f},
}};

// Only scales the free camera's speed.
constexpr float kSceneSize = 15.0f;

}  // namespace

std::vector<SceneTrack> box_grid_tracks(const std::string& prefix) {
    std::vector<SceneTrack> tracks;
    for (const auto& [name, value] : kGridTracks) {
        tracks.push_back({prefix + name, value});
    }
    return tracks;
}

BoxGridScene::BoxGridScene(std::string trackPrefix, std::string programName, bool outlines)
    : trackPrefix_(std::move(trackPrefix)), programName_(std::move(programName)), outlines_(outlines) {}

BoxGridScene::~BoxGridScene() = default;

void BoxGridScene::init() {
    // Releases the old program before the new one is built. Assignment alone would construct the
    // new one while the old still existed.
    program_.reset();
    program_ = std::make_unique<ShaderProgram>(MakeVertexColor3DConstructor(programName_));
    open_scene_tracks(*music, box_grid_tracks(trackPrefix_));
    place_grid_camera(camera_);
}

void BoxGridScene::draw() {
    camera_.Update(*keyboard, *mouse, kSceneSize, *music);
    begin_vertex_colour_pass(camera_, *program_, width, height, aspect);
    // Set after the pass has begun, so it applies to the boxes: they leave no depth behind and
    // cannot hide boxes drawn later.
    glDepthMask(GL_FALSE);

    // The grid builder only appends, so without clearing, every frame would add to the last one's
    // boxes. Clearing a vector keeps its capacity, so a grid of steady size needs no new memory.
    colours_.clear();
    positions_.clear();
    rebuildGrid();
}

// Relies on the caller having emptied both lists; a second call without that would draw the
// earlier boxes again. The inner block ends the life of both watches once the grid is built,
// before the upload.
void BoxGridScene::rebuildGrid() {
    {
        // A grid the tracks make larger than ever before takes more room for its boxes.
        const GrowthWatch watchPositions(positions_, "box corners of the grid of", trackPrefix_);
        const GrowthWatch watchColours(colours_, "box colours of the grid of", trackPrefix_);
        build_box_grid(box_grid_from_tracks(*music, trackPrefix_), positions_, colours_);
    }
    upload_vertex_colours(mesh_, positions_, colours_);
    if (!outlines_) {
        mesh_.draw(GL_QUADS);
        return;
    }
    glLineWidth(2.0f);
    // The same uploaded mesh is drawn twice, first filled and then as lines, so the outlines need
    // no geometry of their own.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    mesh_.draw(GL_QUADS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    mesh_.draw(GL_QUADS);
    // Polygon mode is global GL state; left at lines, it would turn whatever is drawn next into
    // wireframe.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
