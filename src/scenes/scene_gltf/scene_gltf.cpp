/*
 * Runs the model viewer one frame at a time: keys first, then the chosen model's load, its lights,
 * the track settings, the switches and the drawing, with the help text last. init comes before
 * draw and resize, because it opens the two tracks, makes the overlay's text and fills the list
 * that the others index. A record's world is touched only once the record is loaded, so handleKeys
 * and draw both call load first. The switches and the current index are shared by the whole list,
 * while the camera index and the root matrices belong to each record.
 */
#include "scenes/scene_gltf/scene_gltf.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <GL/glew.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "brumsystem.h"
#include "objects3d/objects3d.h"
#include "objects3d/scene_node.h"
#include "util/input_state.h"
#include "scenes/scene_gltf/help_overlay.h"
#include "scenes/scene_settings.h"
#include "util/camera/camera.h"
#include "util/color.h"
#include "util/data/data.h"
#include "util/frametimer.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"
#include "util/music/music.h"
#include "util/text/text.h"
#include "util/text/text_layout.h"
#include "util/texture/texturecube.h"

namespace {

const std::string kNumLightsTrack = "gltfNumLights";
const std::string kLightControlTrack = "gltfLightControl";

// A table row. The path is a literal, so the whole table can be constexpr; addModel turns it into
// the string a record is made from.
struct ListedModel {
    const char* path;
    bool instancedGrid;
};

// Models 1 to 24, listed only when the data comes from plain files.
constexpr ListedModel kPlainFileModels[] = {
    {"data/models/gltf-samples/DamagedHelmet/glTF-Binary/DamagedHelmet.glb", false},
    {"data/models/brumvale/tz22_wexa/Woofer Planet 5.glb", false},
    {"data/models/modelbay/planet_earth/scene.gltf", false},
    {"data/models/brumvale/tz22_mossk1p/RS-8025 Main Structure.glb", false},
    {"data/models/brumvale/tz22_wexa/Planet_Clouds.glb", false},
    {"data/models/brumvale/Interstellar Probe Alpha/Interstellar Probe Alpha.glb", false},
    {"data/models/gltf-samples/MetalRoughSpheres/glTF-Binary/MetalRoughSpheres.glb", false},
    {"data/models/modelbay/crt_monitor/crt.gltf", false},
    {"data/models/modelbay/roswell_ufo_craft_-_low_poly_-_pbr/scene.gltf", false},
    {"data/models/brumvale/clown/clown.gltf", false},
    {"data/models/brumvale/train/train.gltf", false},
    {"data/models/brumvale/zrt/zrt.glb", false},
    {"data/models/polycrate/bought/speakers/Speakers.fbx.glb", false},
    {"data/models/polyshelf/concert_speakers/Concert_Speakers.gltf", false},
    {"data/models/polyshelf/subwoofers/Subwoofers Black-Grey.gltf", false},
    {"data/models/gltf-samples/BoxAnimated/glTF-Binary/BoxAnimated.glb", false},
    {"data/models/gltf-samples/duck/glTF-Binary/duck.glb", false},
    {"data/models/gltf-samples/Future Car/Future Car.gltf", false},
    {"data/models/gltf-samples/ladder/model.gltf", true},
    {"data/models/gltf-samples/CompanionCube/Portal_Companion_Cube.gltf", false},
    {"data/models/gltf-samples/WaterBottle/glTF-Binary/WaterBottle.glb", false},
    {"data/models/ModelBay/alley_1_1/scene.gltf", false},
    {"data/models/brumvale/sphere/sphere.glb", false},
    {"data/models/brumvale/beveled_cube/beveled_cube.glb", true},
};

// init fills the list by this answer and handleKeys allows cycling by it, so both agree only while
// the mode stays the same after init.
bool plainFiles() {
    return g_dataFileMode == 0;
}

}  // namespace

// Both are defaulted here and not in the header, where Text is only declared: unique_ptr needs the
// complete type to delete it.
GLTF::GLTF() = default;
GLTF::~GLTF() = default;

// Appends a record; its place in models_ is the model number that current_ holds, so the order of
// the calls is the cycling order.
void GLTF::addModel(const std::string& path, bool instancedGrid) {
    models_.push_back(std::make_unique<GltfScene>(path, instancedGrid));
}

void GLTF::init() {
    getSystemGlobals().config->freeCamera = true;
    music->open_track(kNumLightsTrack, 1.0f, true);
    music->open_track(kLightControlTrack, 0.0f, true);
    // Assignment alone would build the new text before freeing the old one; with the reset a
    // repeated init frees first.
    overlay_.reset();
    overlay_ = std::make_unique<Text>(kHelpFont, kHelpFontSize, Text::kOutlineFont);
    addModel(kModelZero, false);
    // Model 0 is already in the list, so the table's first row becomes model 1 and its 19th, the
    // ladder with the instanced grid, model 19.
    if (plainFiles()) {
        for (const ListedModel& model : kPlainFileModels) {
            addModel(model.path, model.instancedGrid);
        }
    }
    models_[0]->load();
}

void GLTF::resize(int newWidth, int newHeight) {
    // The base class goes first, since the loop below reads the inherited aspect.
    Scene::resize(newWidth, newHeight);
    for (const auto& record : models_) {
        // Unloaded records take the size as well, but only a loaded one is asked for its world.
        record->width = newWidth;
        record->height = newHeight;
        record->aspect = aspect;
        if (record->loaded) {
            record->world->SetViewport(newWidth, newHeight, aspect);
        }
    }
    // With a side below 2 pixels, as in a minimised window, the text keeps its last layout.
    if (newWidth >= 2 && newHeight >= 2) {
        overlay_->Reshape(newWidth, newHeight);
    }
}

void GLTF::draw() {
    // The keys first: a model they show for the first time loads now, and the frame's GL state is
    // set after its loading, which sets state of its own.
    handleKeys();
    const double seconds = music->get_seconds();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // Looked up after handleKeys, which may have changed current_.
    GltfScene& record = *models_[current_];
    record.load();
    Objects3D& world = *record.world;
    world._skybox_on = switches_.skyBox;

    // moveDefaultLights takes the front of the light list unchecked, so this flag may only be set
    // for a world with at least one light.
    if (record.defaultLightsMade) {
        moveDefaultLights(record, seconds);
    }
    // Overwrites the world's shadows and camera number from the tracks, so the viewer's own camera
    // and applySwitches must come after it. With lightShadows at 0 and the shadow switch on, this
    // call turns shadows off and applySwitches turns them on again in the same frame.
    syncSceneSettings(world, record.diagonal, *music);
    // The viewer's camera keys choose the camera, not the cameraNumber track.
    world._camera_number = record.cameraIndex;
    applySwitches(record);
    // A plain cast: the two enums must keep the same order, so a new mode has to be added to both.
    world._render_context._debug_output = static_cast<DebugOutput>(switches_.textureDebug);
    world.UpdateAnimations(static_cast<float>(seconds));
    world.DrawSceneGraph();
    drawOverlay(record);
}

void GLTF::handleKeys() {
    const ModelKeys modelKeys = takeModelKeys(*keyboard, current_, models_.size(), plainFiles());
    // The reload acts on the model shown so far, before the index moves: Ctrl+O and F6 in one
    // frame reload the old model and then show the next.
    if (modelKeys.reload) {
        models_[current_]->reload();
    }
    current_ = modelKeys.current;
    GltfScene& record = *models_[current_];
    record.load();
    Objects3D& world = *record.world;

    // Read after the new model's load, because the digit keys are clamped to that model's camera
    // count.
    const ViewKeys viewKeys = takeViewKeys(*keyboard, switches_, world._model.cameras.size());
    if (viewKeys.camera) {
        // Kept in the record, so a model has its own camera again when the user cycles back to it.
        record.cameraIndex = *viewKeys.camera;
        world._camera_number = *viewKeys.camera;
    }
    // at() throws std::out_of_range on an empty list, so a loaded model needs at least one camera.
    world._model.cameras.at(static_cast<std::size_t>(record.cameraIndex))
        ->Update(*keyboard, *mouse, record.diagonal, *music);

    const glm::dmat4 turn = modelTurn(*keyboard, g_frameDelta);
    // The exact comparison works because modelTurn returns an untouched identity when no keypad
    // key is held.
    if (turn != glm::dmat4(1.0)) {
        for (glm::mat4& matrix : record.rootNode->local_matrices) {
            // Multiplied on the right, the turn acts before the matrix's own transform: with
            // several matrices each one turns about its own origin, not about a common one. The
            // product is made in double and rounded once.
            matrix = glm::mat4(glm::dmat4(matrix) * turn);
        }
    }
    if (viewKeys.reloadEnvironment) {
        reloadEnvironment(record);
    }
}

void GLTF::reloadEnvironment(GltfScene& record) {
    Objects3D& world = *record.world;
    world.EnableSkyBox(record.centre, record.diagonal);
    if (!Objects3D::_shared_env_specular) {
        ExitMsg(__FILE__, __LINE__, "Tried to reload env map specular without having loaded it in the first place");
    }
    // Copies, not references: the strings belong to the cube that the reset below may destroy.
    const std::string basePath = Objects3D::_shared_env_specular->_base_path;
    const std::string extension = Objects3D::_shared_env_specular->_extension;
    const bool flip = Objects3D::_shared_env_specular->_flip_faces;
    Objects3D::_shared_env_specular.reset();
    Objects3D::SetEnvironmentCube(basePath, extension, flip);
    // Hands the new cube to this world's context, which otherwise would still refer to the one
    // released above.
    world._render_context._env_specular = Objects3D::_shared_env_specular;
}

void GLTF::moveDefaultLights(GltfScene& record, double seconds) {
    auto& lights = record.world->_model.lights;
    const glm::vec3 c = record.centre;
    const float d = record.diagonal;
    Light& first = *lights.front();
    // Above 0.5 the tracks set position and colour. The orbit sets the position only, so the light
    // keeps its last track colour when control goes back.
    if (music->get_value(kLightControlTrack) > 0.5f) {
        first.SetPosition(music->get_vec3("lightX", "lightY", "lightZ"));
        first.color = hsl_to_rgb(music->get_vec3("lightH", "lightS", "lightL"));
    } else {
        first.SetPosition(orbitingLightPosition(c, d, seconds));
    }
    first.UpdateMatrices();
    // With one light, front and back are the same and the position set above stands. With two, the
    // second takes the last light's path. From three on, light 1 has a path of its own, and lights
    // between it and the last stay where they are.
    if (lights.size() > 1) {
        lights.back()->SetPosition(lastLightPosition(c, d, seconds));
        lights.back()->UpdateMatrices();
    }
    if (lights.size() >= 3) {
        lights[1]->SetPosition(secondLightPosition(c, d, seconds));
        lights[1]->UpdateMatrices();
    }
    const int32_t enabled = enabledLightCount(music->get_value(kNumLightsTrack));
    const float intensity = music->get_value("lightIntensity");
    const float range = music->get_value("lightRange");
    // The count switches on lights from the front of the list: a track value of 2.4 gives 2, so
    // lights 0 and 1 are on and the rest off. Near and far follow the model's size: a diagonal of
    // 10 gives 0.01 and 20.
    for (std::size_t i = 0; i < lights.size(); ++i) {
        Light& light = *lights[i];
        light.enabled = static_cast<int32_t>(i) < enabled;
        light.SetNearFar(0.001f * d, 2.0f * d);
        light.intensity = intensity;
        light.range = range;
    }
}

void GLTF::applySwitches(GltfScene& record) {
    Objects3D& world = *record.world;
    // A record may have no floor node; the floor switch then changes nothing for it.
    if (record.floorNode) {
        record.floorNode->visible = switches_.floor;
    }
    world._lighting = switches_.lighting;
    world._debug_draw = switches_.boundingBox;
    set_world_shadows(world, switches_.shadows);
}

void GLTF::drawOverlay(const GltfScene& record) {
    if (!switches_.help) {
        return;
    }
    overlay_->SetGLState();
    glDisable(GL_BLEND);

    const auto& cameras = record.world->_model.cameras;
    // The record keeps its camera index inside the list (a reload resets it), so this lookup holds.
    const Camera& camera = *cameras.at(static_cast<std::size_t>(record.cameraIndex));
    // The offset is multiplied on the right of the view, so it lies along world axes and the
    // inverse subtracts it: an eye at (0, 2, 5) with offset (0, 0.5, 0) is shown as (0, 1.5, 5).
    const glm::mat4 inverseView = glm::inverse(glm::translate(camera.view, camera.shakeOffset));
    HelpOverlayValues values;
    values.cameraIndex = record.cameraIndex;
    values.fovY = camera.fovY;
    values.position = glm::vec3{inverseView * glm::vec4(0, 0, 0, 1)};
    values.viewDirection = glm::normalize(glm::vec3(inverseView[2]));
    values.boxMin = record.boxMin;
    values.boxMax = record.boxMax;
    values.switches = switches_;
    values.mouseLocked = mouse->captured;
    values.plainFiles = plainFiles();

    // The text's origin is the area's lower left corner: the lines start under its top edge.
    const float ascender = overlay_->Ascender() * TextScale(width);
    // The translations add up: this one goes to the first baseline, and each one in the loop moves
    // a step down from the line before.
    glTranslatef(0.0f, helpFirstBaseline(height, ascender), 0.0f);
    fmt::memory_buffer line;
    for (int32_t index = 0; index < helpLineCount(values.plainFiles); ++index) {
        const std::string_view text = helpLine(values, index, line);
        // The length goes along because a string_view need not end in a null, and the text is an
        // argument so that a percent sign in it is not read as a format. It is printed before the
        // next helpLine call reuses the buffer.
        overlay_->Print("%.*s", static_cast<int>(text.size()), text.data());
        glTranslatef(0.0f, -helpLineStep(height), 0.0f);
    }
}
