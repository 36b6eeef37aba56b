/*
 * Shows a press with a hinged lid inside a box, with four props that music tracks move and scale.
 * init opens the tracks, loads the models into one world and keeps their nodes; draw rewrites the
 * first matrix of the lid and of each prop from the current track values, then draws the world. A
 * single table names the tracks, and the enum beside it supplies the indices.
 */
#include "scenes/quorl2025/quorl2025.h"

#include <array>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_bodies.h"
#include "util/music/music.h"

namespace {

// Tracks in opening order, with their defaults. The names are kept as strings for the life of the
// process, so reading a track allocates nothing per frame.
struct TrackDefault {
    std::string name;
    float value;
};
// The enumerators index the table below, so both must keep the same order. Each prop's four
// entries must stay adjacent, as placeProp counts on from the X entry.
enum Track {
    kLidOpen, kLidRotY, kLidRotZ,
    kFootballX, kFootballY, kFootballZ, kFootballScale,
    kDuckX, kDuckY, kDuckZ, kDuckScale,
    kChopsticksX, kChopsticksY, kChopsticksZ, kChopsticksScale,
    kLeekX, kLeekY, kLeekZ, kLeekScale,
    kTrackCount
};
const std::array<TrackDefault, kTrackCount>& tracks() {
    static const std::array<TrackDefault, kTrackCount> table{{
        {"quorlLidOpen", 0.0f}, {"quorlLidRotY", 0.0f}, {"quorlLidRotZ", 0.0f},
        {"quorlFootballX", 0.0f}, {"quorlFootballY", 0.0f}, {"quorlFootballZ", 0.0f}, {"quorlFootballScale", 0.0f},
        {"duckX", 0.0f}, {"duckY", 0.0f}, {"duckZ", 0.0f}, {"duckScale", 0.8f},
        {"chopsticksX", 0.0f}, {"chopsticksY", 0.0f}, {"chopsticksZ", 0.0f}, {"chopsticksScale", 0.3f},
        {"leekX", 0.0f}, {"leekY", 0.0f}, {"leekZ", 0.0f}, {"leekScale", 0.3f},
    }};
    return table;
}

float value(Music& music, Track track) {
    return music.get_value(tracks()[track].name);
}

// The box the press stands in: 15 x 10 x 15, standing on y = 0.
const glm::vec3 kBoxCentre{0.0f, 5.0f, 0.0f};
const glm::vec3 kBoxSize{15.0f, 10.0f, 15.0f};
constexpr float kPressScale = 5.0f;

// Loads one model file of the production under its file node and returns that node.
std::shared_ptr<SceneNode> loadProp(Objects3D& world, const char* file, const char* node) {
    world.Load(std::string(QUORL2025::kModelFolder) + file, true, true);
    return world.GetNode(node);
}

// Places a prop from its four tracks, which follow one another in the table: X, Y, Z, scale.
void placeProp(SceneNode& node, Music& music, Track x) {
    // From kDuckX, step 3 leads to kDuckScale.
    const auto next = [x](int step) { return static_cast<Track>(x + step); };
    node.SetMatrix(0, propMatrix(glm::vec3(value(music, x), value(music, next(1)), value(music, next(2))),
                                 value(music, next(3))));
}

}  // namespace

// Read from the right, the product moves the hinge to the origin, turns about X by open radians,
// moves back and applies the rest pose. With the hinge at Y 0, Z 1 and a quarter turn, the origin
// goes to (0, 1, 1). Points on the hinge line do not move, and an angle of 0 gives the rest pose.
glm::mat4 lidHingeMatrix(const glm::mat4& rest, float open, float hingeY, float hingeZ) {
    const glm::vec3 hinge{0.0f, hingeY, hingeZ};
    return rest * glm::translate(glm::mat4(1.0f), hinge) * glm::rotate(glm::mat4(1.0f), open, glm::vec3(1, 0, 0)) *
           glm::translate(glm::mat4(1.0f), -hinge);
}

// The scale acts first and leaves the position alone: at scale 0.3 and position x 5, a point at x
// 10 lands at 8.
glm::mat4 propMatrix(const glm::vec3& position, float scale) {
    return glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(scale));
}

QUORL2025::~QUORL2025() = default;

void QUORL2025::init() {
    for (const TrackDefault& track : tracks()) {
        music->open_track(track.name, track.value, true);
    }
    world_._model.AddCamera();
    world_._model.AddLight();

    auto boxMaterial = std::make_shared<Material>();
    // The press stands inside the box, so the walls can be seen from within as well as from
    // outside.
    boxMaterial->double_sided = true;
    const std::shared_ptr<Primitive> box = Primitive::MakeBox(kBoxCentre, kBoxSize, glm::vec3(1.0f));

    press_ = loadProp(world_, "PressQUORL_mod_by_Yuk.glb", "PressQUORL_mod_by_Yuk");
    // The factor is multiplied onto the matrix the file brought, or onto the identity if there is
    // none, so the press keeps its own pose.
    press_->SetMatrix(0, glm::scale(press_->local_matrices.empty() ? glm::mat4(1.0f) : press_->local_matrices[0],
                                    glm::vec3(kPressScale)));
    lid_ = world_.GetNode("PressQUORL_mod_by_Yuk-Lid");
    // The rest pose is copied before draw first overwrites it. Each frame starts from this copy,
    // so the lid's turns do not add up. The lid node is used unchecked and must exist in the
    // model.
    lidRest_ = lid_->local_matrices.empty() ? glm::mat4(1.0f) : lid_->local_matrices[0];

    world_.AssignMaterial(box, boxMaterial);
    world_.AddMeshNode(world_.AddMeshWithPrimitive(box), world_.GetMasterNode());

    duck_ = loadProp(world_, "rubber_duck.glb", "rubber_duck");
    football_ = loadProp(world_, "football_bowl_mod.glb", "football_bowl_mod");
    chopsticks_ = loadProp(world_, "chopsticks_mod.glb", "chopsticks_mod");
    leek_ = loadProp(world_, "leek_prop.glb", "leek_prop");

    // The production needs note data; without it this ends the start-up.
    music->track_count();
    world_.PrintStats(false, 0, 0);
}

void QUORL2025::resize(int newWidth, int newHeight) {
    resize3D(*this, world_, newWidth, newHeight);
}

void QUORL2025::draw() {
    beginStandardDraw(*this, world_);

    // Despite their names, quorlLidRotY and quorlLidRotZ supply the hinge's Y and Z position; only
    // quorlLidOpen is an angle.
    lid_->SetMatrix(0, lidHingeMatrix(lidRest_, value(*music, kLidOpen), value(*music, kLidRotY),
                                      value(*music, kLidRotZ)));
    // Unlike the lid, the props get matrices built from their tracks alone, with no rest pose
    // multiplied in.
    placeProp(*football_, *music, kFootballX);
    placeProp(*duck_, *music, kDuckX);
    placeProp(*chopsticks_, *music, kChopsticksX);
    placeProp(*leek_, *music, kLeekX);

    world_.DrawSceneGraph();
}
