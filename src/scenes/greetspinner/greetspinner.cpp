/*
 * Builds a scene of a station, a probe and a row of letter wheels, then poses it anew from the
 * music tracks on each draw. init() loads the models, renders the character atlas, makes one cube
 * per character from it and adds the lights. draw() re-aims the dishes, places the probe and turns
 * the wheels before the scene graph is drawn. The wheels share a single set of letter cubes, so a
 * change to one letter's material shows on all of them.
 */
#include "scenes/greetspinner/greetspinner.h"

#include <GL/glew.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "brumsystem.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/model_cache.h"
#include "scenes/scene_bodies.h"
#include "scenes/scene_settings.h"
#include "scenes/scene_tracks.h"
#include "scenes/tz22probe5solo/probe_placement.h"
#include "util/camera/camera.h"
#include "util/easydraw/easydraw.h"
#include "util/light/light.h"
#include "util/music/music.h"
#include "util/shaderprogram/stock_shaders.h"
#include "util/text/text.h"
#include "util/texture/texture.h"

namespace {

constexpr float kSceneSize = 40.0f;

const std::vector<SceneTrack> kSpinnerTracks{
    {"grspSpacing", 1.05f}, {"grspWheelRad", 7.5f}, {"grspGroup", 0.0f}, {"grspProgress", 0.0f},
    {"grspRotation", 0.0f},
};
const std::vector<SceneTrack> kLampTracks{
    {"light2X", 0.0f}, {"light2Y", 0.0f}, {"light2Z", 0.0f}, {"light2Intensity", 10.0f},
};

// Position k in both lists belongs to one dish, and the same k picks its row in the angle tables.
constexpr std::array<const char*, 2> kMountNames{"RS-8025-Dish Pivot Mount LP", "RS-8025-Dish Pivot Mount LP.001"};
constexpr std::array<const char*, 2> kDishNames{"RS-8025-Dish LP", "RS-8025-Dish LP.001"};

}  // namespace

GreetSpinner::GreetSpinner() : GreetSpinner(TestSizes{}) {}

// Members are initialised in the order the class declares them, so lines_ has to stay declared
// before longest_, which is computed from it.
GreetSpinner::GreetSpinner(const TestSizes& sizes)
    : atlas_(atlasGeometry(kWheelCharacters.size(), sizes.cellPixels)),
      shadowSize_(sizes.shadowSize),
      lines_(greetLines()),
      longest_(longestLine(lines_)) {}

GreetSpinner::~GreetSpinner() = default;

void GreetSpinner::resize(int newWidth, int newHeight) {
    Scene::resize(newWidth, newHeight);
    // The text object exists only once init() has run, and a resize may come earlier.
    if (text_ && static_cast<uint32_t>(newWidth) >= 2 && static_cast<uint32_t>(newHeight) >= 2) {
        text_->Reshape(newWidth, newHeight);
    }
    world_.SetViewport(newWidth, newHeight, aspect);
}

void GreetSpinner::init() {
    // Room for the longest padded line, so that no line the tracks pick grows the two.
    std::size_t room = 0;
    // Padding depends on a line's position as well as its length, so each line is padded once here
    // to find the largest size.
    for (std::size_t line = 0; line < lines_.size(); ++line) {
        paddedLine(lines_, line, longest_, current_);
        room = std::max(room, current_.size());
    }
    current_.reserve(room);
    next_.reserve(room);
    open_scene_tracks(*music, kSpinnerTracks);
    openProbeTracks(*music);
    open_scene_tracks(*music, kLampTracks);
    world_.Load(kStationFile, false, true);
    probe_ = modelCache->addTo(world_, kProbeFile);
    for (size_t k = 0; k < 2; ++k) {
        mounts_[k] = world_.GetNode(kMountNames[k]);
        // The loaded pose is kept because selectGroup() turns the node from it on each draw;
        // turning the current matrix instead would add up the angles frame after frame.
        mountBases_[k] = mounts_[k]->local_matrices.at(0);
    }
    for (size_t k = 0; k < 2; ++k) {
        dishNodes_[k] = world_.GetNode(kDishNames[k]);
        dishBases_[k] = dishNodes_[k]->local_matrices.at(0);
    }
    // The atlas must exist before the cubes are built, since their materials take the textures of
    // both buffers.
    renderNameTexture();
    buildLetterCubes();
    world_.PrintStats(false, 0, 0);

    camera_ = world_._model.AddCamera();
    light_ = world_._model.AddLight();
    light_->SetNearFar(0.035f, 70.0f);
    // update() reaches these two lamps as lights 1 and 2 of the model, so they have to follow the
    // main light.
    for (int lamp = 0; lamp < 2; ++lamp) {
        const auto& added = world_._model.AddLight();
        added->color = kMovingColour;
        added->SetNearFar(0.035f, 70.0f);
    }
    if (shadowSize_ > 0) {
        for (const auto& light : world_._model.lights) light->shadowSize = shadowSize_;
    }
    set_world_shadows(world_, true);
    world_.EnableSkyBox(glm::vec3(0.0f), 70.0f);
    dishes_ = dishTables(lines_.size());
    world_.UpdateBufferObjects();
}

// Draws the wheel characters in white on a transparent ground into the atlas, then draws that
// atlas into a second buffer, which becomes the emissive texture of the glowing cubes.
void GreetSpinner::renderNameTexture() {
    text_ = std::make_unique<Text>(kFontFile, 168, Text::kOutlineFont);
    const int32_t side = atlas_.side;
    const auto p = static_cast<float>(atlas_.perRow);

    atlasBuffer_.reset();
    atlasBuffer_.emplace(side, side, FBOTypeDepthBufferRGBA8, 0);
    if (side > 1) text_->Reshape(side, side);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    atlasBuffer_->bind(true);
    text_->SetGLState();
    text_->BindShader();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (size_t k = 0; k < kWheelCharacters.size(); ++k) {
        // Cells are filled row by row, the same rule atlasCell() uses to find them again. With
        // seven cells per row, k = 10 goes to column 3 of row 1. Changing one side alone would put
        // wrong characters on the cubes.
        const auto column = static_cast<float>(k % static_cast<size_t>(atlas_.perRow));
        const auto row = static_cast<float>(k / static_cast<size_t>(atlas_.perRow));
        const std::string character = fmt::format("{}", kWheelCharacters[k]);
        text_->PrintLayout(column / p - 0.43f, row / p + 0.017f, 1.0f, 1.0f, 1.0f, 1, 3, "%s", character.c_str());
    }
    atlasBuffer_->unbind();
    // The smaller levels are made from the finished picture; built any earlier they would lack the
    // characters.
    atlasBuffer_->generate_mipmaps();

    glowBuffer_.reset();
    glowBuffer_.emplace(side, side, FBOTypeDepthBufferRGBA8, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glowBuffer_->bind(true);
    BindDefaultTexture2DMultiplyAlphaShader();
    // Saves the depth test setting so that glPopAttrib() can bring it back after the flat copy.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    atlasBuffer_->bind_texture(0);
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    glPopAttrib();
    glowBuffer_->unbind();
    glowBuffer_->generate_mipmaps();
}

void GreetSpinner::buildLetterCubes() {
    normalTexture_ = std::make_shared<Texture>(kNormalTexture, true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    metallicRoughnessTexture_ =
        std::make_shared<Texture>(kMetallicRoughnessTexture, true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    box_ = std::make_shared<Material>();
    box_->name = "box";
    box_->base_color_texture = atlasBuffer_->_textures.at(0);
    box_->normal_texture = normalTexture_;
    box_->metallic_roughness_texture = metallicRoughnessTexture_;
    // The copy is taken after the textures are set, so both materials share them and differ in
    // name and emission. update() looks both up by these names.
    boxGlow_ = std::make_shared<Material>(*box_);
    boxGlow_->name = "box_glow";
    boxGlow_->emissive_texture = glowBuffer_->_textures.at(0);
    boxGlow_->emissive = kMovingColour;

    // There is one wheel node for the whole row: update() gives it one matrix per wheel position,
    // and the letters hang below it as children.
    wheel_ = world_.AddChildNode(world_.GetMasterNode());
    wheel_->name = "LetterWheel";
    const glm::vec4 blank = atlasCell(kBlankIndex, atlas_.perRow);
    for (size_t k = 0; k < kWheelCharacters.size(); ++k) {
        // The cube starts with the blank cell on its faces. The 24 values copied in below cover
        // twelve vertices, two faces of two triangles each, and the remaining faces stay blank.
        // The copy is unchecked, so the cube must have at least that many texture coordinates.
        auto cube = Primitive::MakeCube({blank.x, blank.y}, {blank.z, blank.w});
        cube->name = "LetterCube";
        const std::array<float, 24> faces = cellFaceTexcoords(atlasCell(k, atlas_.perRow));
        std::copy(faces.begin(), faces.end(), cube->texcoords.begin());
        // This split lasts only until the first update(), which chooses the glowing letters
        // itself.
        world_.AssignMaterial(cube, k % 3 == 0 ? boxGlow_ : box_);
        const auto& node = world_.AddMeshNode(world_.AddMeshWithPrimitive(cube), wheel_);
        node->name = fmt::format("Node '{}'", kWheelCharacters[k]);
        letters_[kWheelCharacters[k]] = node;
    }
}

void GreetSpinner::selectGroup() {
    const LinePair lines = selectLines(music->get_value("grspGroup"), lines_.size());
    const float w = music->get_value("grspProgress");
    for (size_t k = 0; k < 2; ++k) {
        // A plain linear blend: at progress 0.25 the dish stands at three quarters of the current
        // angle plus one quarter of the next. It passes through the values between the two and
        // does not look for the shorter way round.
        const float azimuth = (1.0f - w) * dishes_.azimuth[k][lines.index] + w * dishes_.azimuth[k][lines.next];
        mounts_[k]->SetMatrix(0, glm::rotate(mountBases_[k], azimuth, glm::vec3(0.0f, 1.0f, 0.0f)));
        const float tilt = w * dishes_.tilt[k][lines.next] + (1.0f - w) * dishes_.tilt[k][lines.index];
        dishNodes_[k]->SetMatrix(0, glm::rotate(dishBases_[k], tilt, glm::vec3(0.0f, 0.0f, 1.0f)));
    }
}

void GreetSpinner::updateProbe() { placeProbe(*probe_, readProbeTracks(*music)); }

// Sets the pointer and the index together so that they keep naming the same material. A character
// without a cube makes at() throw, so callers pass only wheel characters.
void GreetSpinner::setLetterMaterial(char c, const std::shared_ptr<Material>& material, uint32_t materialIndex) {
    const SceneNode& node = *letters_.at(c);
    Primitive& primitive = *world_.GetMeshByIndex(node.meshes.at(0))->primitives.at(0);
    primitive.material = material;
    primitive.material_index = materialIndex;
}

void GreetSpinner::update() {
    const LinePair lines = selectLines(music->get_value("grspGroup"), lines_.size());
    const float w = music->get_value("grspProgress");
    const float spacing = music->get_value("grspSpacing");
    const float radius = music->get_value("grspWheelRad");
    const float rotation = music->get_value("grspRotation");

    for (size_t k = 0; k < kWheelCharacters.size(); ++k) {
        letters_.at(kWheelCharacters[k])->SetMatrix(0, letterMatrix(k, radius));
    }
    // One matrix per wheel, as many as the longest line has characters; the loop at the end writes
    // them all.
    wheel_->local_matrices.resize(longest_);
    paddedLine(lines_, lines.index, longest_, current_);
    paddedLine(lines_, lines.next, longest_, next_);
    const std::string& current = current_;
    const std::string& next = next_;
    const uint32_t boxIndex = world_.GetMaterialIndex("box");
    const uint32_t glowIndex = world_.GetMaterialIndex("box_glow");
    // Puts all letters back to the plain material first; otherwise those lit in the last frame
    // would go on glowing.
    for (const char c : kWheelCharacters) setLetterMaterial(c, box_, boxIndex);

    // The lights.
    light_->SetPosition({music->get_value("lightX"), music->get_value("lightY"), music->get_value("lightZ")});
    light_->UpdateMatrices();
    light_->intensity = music->get_value("lightIntensity");
    light_->range = music->get_value("lightRange");
    const glm::vec3 lamp = wheelsResting(w) ? kRestingColour : kMovingColour;
    const glm::vec3 position(music->get_value("light2X"), music->get_value("light2Y"), music->get_value("light2Z"));
    // The second lamp mirrors the first in y: a lamp at (1, 2, 3) is paired with one at (1, -2,
    // 3).
    for (size_t k = 0; k < 2; ++k) {
        Light& light = *world_._model.lights.at(1 + k);
        light.SetPosition(k == 0 ? position : glm::vec3(position.x, -position.y, position.z));
        light.UpdateMatrices();
        light.intensity = music->get_value("light2Intensity");
        light.color = lamp;
    }
    // The glowing letters take the lamps' colour, so they change from red to green at the same
    // moment.
    boxGlow_->emissive = lamp;

    for (size_t i = 0; i < longest_; ++i) {
        const char a = lineCharacter(current, i);
        const char b = lineCharacter(next, i);
        const float angle = wheelAngle(i, wheelIndex(a), wheelIndex(b), w, rotation);
        wheel_->local_matrices[i] = wheelMatrix(i, longest_, spacing, angle);
        // Halfway through the turn the glow passes from the old character to the new one. Since
        // the cubes are shared, an E on one wheel lights the E on the others too; past the end of
        // a line the blank is the one lit.
        setLetterMaterial(wheelCharacter(w >= 0.5f ? b : a), boxGlow_, glowIndex);
    }
}

void GreetSpinner::draw() {
    beginDrawAtSize(*this, world_, kSceneSize);
    // The pose is finished before the draw call; anything moved after it would show one frame
    // late.
    selectGroup();
    updateProbe();
    update();
    world_.DrawSceneGraph();
}

std::unique_ptr<Scene> makeGreetSpinner() {
    // The capture tests' builds only: an atlas of 896 pixels and small shadow maps.
    if (use_test_sizes()) return std::make_unique<GreetSpinner>(GreetSpinner::TestSizes{128, 256});
    return std::make_unique<GreetSpinner>();
}
