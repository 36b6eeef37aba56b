/*
 * Draws a single world of glowing spheres, a floor, one blue and three red crafts with their
 * projectiles, a cube formation, greetings in cubes and a core, usually together with its
 * reflection in the floor. init opens the tracks group by group, builds each part as a node of
 * world_ and keeps the nodes and materials that change. Each frame the update methods turn track
 * values, beats and note levels into matrices and colours on those nodes, and draw then renders
 * the world. The crafts must be posed before the projectiles, which start from their poses. The
 * update methods share levels_ as scratch space, each filling it before reading it.
 */
#include "scenes/glowblobs/glowblobs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "brumsystem.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "objects3d/variant_preparation.h"
#include "scenes/glowcubes/cube_formation.h"
#include "scenes/scene_bodies.h"
#include "scenes/scene_settings.h"
#include "util/fbo/fbo.h"
#include "util/float_to_int.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"
#include "util/music/music.h"

namespace {

struct TrackDefault {
    std::string name;
    float value;
};

// Tracks in opening order. The names live for the process, so reading a track allocates nothing.
enum Track {
    kX, kY, kZ, kScale, kUnlit, kMetallic, kRoughness, kBlendMode, kFloorAlpha,
    kProjSpeed, kProjCutoff, kProjOffset, kProjTwins, kProjTwinScale,
    kRedsEnabled, kUpsideDown, kRedEngines, kBlueEngine, kRedLights, kBlueLights, kBlueBob, kRedBob, kSkyBoxStrength,
    kBlueX, kBlueY, kBlueZ, kBlueAngleX, kBlueAngleY, kBlueAngleZ,
    kRed0X,  // then red 0 y, z, angles; red 1; red 2: six tracks per craft
    // Three red crafts of six tracks each take 18 places, so the cube tracks start right behind
    // them. The angles of red 2, for example, start at kRed0X + 15.
    kCubeEnabled = kRed0X + 18, kCubeDist, kCubeXDist, kCubeYDist, kCubeZDist, kCubeGlow, kCubeCasing, kCubeMain,
    kCubeMetallic, kCubeRoughness,
    kGrtzEnabled, kGrtzDist, kGrtzZDist, kGrtzNumber, kGrtzProtrusion, kGrtzSpacing, kGrtzMetallic, kGrtzRoughness,
    kGrtzCentreX, kGrtzCentreY, kGrtzCasing, kGrtzMain, kGrtzGlow,
    kCoreEnabled, kCoreScale,
    kTrackCount
};

// Built on the first call and kept from then on. The rows follow the order of Track, since both
// openRange and value index the table with it; a row added here needs its enumerator at the same
// place.
const std::array<TrackDefault, kTrackCount>& tracks() {
    static const std::array<TrackDefault, kTrackCount> table{{
        {"gblbX", 0}, {"gblbY", 0}, {"gblbZ", 0}, {"gblbScale", 1}, {"gblbUnlit", 0}, {"gblbMetallic", 0},
        {"gblbRoughness", 0}, {"gblbBlendMode", 0}, {"gblbFloorAlpha", 0.5f}, {"gblbProjSpeed", 35},
        {"gblbProjCutoff", 32}, {"gblbProjOffset", 4.5f}, {"gblbProjTwins", 1}, {"gblbProjTwinScale", 1},
        {"gblbRedsEnabled", 1}, {"gblbUpsideDown", 1}, {"gblbRedEngines", 1}, {"gblbBlueEngine", 1},
        {"gblbRedLights", 1}, {"gblbBlueLights", 1}, {"gblbBlueBob", 1}, {"gblbRedBob", 1},
        {"gblbSkyBoxStrength", 1},
        {"bluex", 0}, {"bluey", 8}, {"bluez", 0}, {"blueangleX", 0}, {"blueangleY", 0}, {"blueangleZ", 0},
        {"red0x", 15}, {"red0y", 7}, {"red0z", 0}, {"red0angleX", 0}, {"red0angleY", 0}, {"red0angleZ", 0},
        {"red1x", 15}, {"red1y", 9.1f}, {"red1z", 14}, {"red1angleX", 0}, {"red1angleY", 0}, {"red1angleZ", 0},
        {"red2x", 22}, {"red2y", 8.4f}, {"red2z", -12.6f}, {"red2angleX", 0}, {"red2angleY", 0}, {"red2angleZ", 0},
        {"cubeEnabled", 0}, {"cubeDist", 0}, {"cubexDist", 0}, {"cubeyDist", 0}, {"cubezDist", 0},
        {"cubeGlowCubes", 0}, {"cubeExplodeCasing", 0}, {"cubeExplodeMain", 0}, {"cubeMetallic", 1},
        {"cubeRoughness", 0.1f},
        {"grtzEnabled", 0}, {"grtzDist", 1}, {"grtzzDist", 1}, {"grtzGreetNum", 0}, {"grtzProtrusion", 1},
        {"grtzGreetSpacing", 1}, {"grtzMetallic", 1}, {"grtzRoughness", 1}, {"grtzExplodeCX", 0.5f},
        {"grtzExplodeCY", 0.5f}, {"grtzExplodeCasing", 0}, {"grtzExplodeMain", 0}, {"grtzGlowCubes", 0},
        {"coreEnabled", 0}, {"coreScale", 1},
    }};
    return table;
}

// The end is left out, so neighbouring groups can share a bound. init's calls run kX to
// kCubeEnabled, on to kGrtzEnabled, on to kCoreEnabled and on to kTrackCount, which opens each
// track once and in table order.
void openRange(Music& music, Track from, Track to) {
    for (int32_t track = from; track < to; ++track) {
        music.open_track(tracks()[static_cast<size_t>(track)].name, tracks()[static_cast<size_t>(track)].value, true);
    }
}

// Takes a plain number rather than a Track because updateCrafts computes the tracks of the red
// crafts by arithmetic.
float value(const Music& music, int32_t track) { return music.get_value(tracks()[static_cast<size_t>(track)].name); }

// The emission is the colour without its alpha; the alpha stays in the base colour, where blending
// uses it. Double-sided, so that a flat part such as an engine plane can be seen from behind as
// well.
std::shared_ptr<Material> glowMaterial(const std::string& name, const glm::vec4& colour) {
    auto material = std::make_shared<Material>();
    material->name = name;
    material->base_color = colour;
    material->emissive = glm::vec3(colour);
    material->double_sided = true;
    material->alpha_mode = AlphaMode::Blend;
    return material;
}

// A primitive with its material in a mesh, in a new node under the parent (the master node when
// null), named as given.
std::shared_ptr<SceneNode> addPart(Objects3D& world, const std::shared_ptr<Primitive>& primitive,
                                   const std::shared_ptr<Material>& material, const std::string& nodeName,
                                   const std::shared_ptr<SceneNode>& parent = nullptr) {
    world.AssignMaterial(primitive, material);
    std::shared_ptr<SceneNode>& node = world.AddMeshNode(world.AddMeshWithPrimitive(primitive), parent);
    node->name = nodeName;
    return node;
}

// A model file under its file node; returns that node (named after the file's stem).
std::shared_ptr<SceneNode> loadUnderFileNode(Objects3D& world, const std::string& file, const std::string& stem) {
    // The node is found by name after the load. A caller that loads the same file again has to
    // rename the returned node first, or two nodes would answer to the same stem.
    world.Load(file, true, true);
    return world.GetNode(stem);
}

constexpr float kDegrees = 0.017453292f;

// Each step is multiplied on the right, so a point of the craft is bobbed first, then turned about
// z, y and x, and moved to its position last. The bob therefore rocks the craft about an axis of
// its own frame, whatever way it is heading. The three angles are in degrees, the bob in radians.
glm::mat4 craftPose(const glm::vec3& position, const glm::vec3& angles, float bob, const glm::vec3& bobAxis) {
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), position);
    pose = glm::rotate(pose, angles.x * kDegrees, glm::vec3(1, 0, 0));
    pose = glm::rotate(pose, angles.y * kDegrees, glm::vec3(0, 1, 0));
    pose = glm::rotate(pose, angles.z * kDegrees, glm::vec3(0, 0, 1));
    return glm::rotate(pose, bob, bobAxis);
}

// A slow rocking: the angle is sin(frequency * beats) * amplitude, in radians. The blue craft's
// 0.45 and 0.21 give a swing of about 12 degrees to either side that repeats roughly every 14
// beats.
struct Bob {
    float frequency;
    float amplitude;
    glm::vec3 axis;
};
constexpr std::array<Bob, 3> kRedBobbing{{{0.39f, 0.1f, {0.8f, 0.1f, 0.2f}},
                                       {0.35f, 0.11f, {0.9f, 0.2f, 0.1f}},
                                       {0.31f, 0.13f, {0.7f, 0.1f, 0.3f}}}};
constexpr Bob kBlueBobbing{0.45f, 0.21f, {0.8f, 0.3f, 0.1f}};

// The lights along one side of a craft; makeCraftParts adds their mirror images in z to make
// eight.
constexpr std::array<glm::vec3, 4> kLightOffsets{{{-0.95f, 0.25f, 0.55f},
                                                  {-0.15f, 0.25f, 0.52f},
                                                  {0.72f, 0.2f, 0.44f},
                                                  {1.61f, 0.07f, 0.27f}}};

// Serves twice: as the upper bound of the room setupGreetz reserves, and as the count above which
// updateGreetz stops the program.
constexpr size_t kGreetzCubeLimit = 100000;

// The end-to-end capture tests' programs (and only they) ask for small off-screen targets: a shadow
// cube of their size (create_shadow_maps) and 128 flame buffers. At the full 4096 cube, cleared and
// drawn twice a frame, and the two 512 float flame buffers, a whole production takes minutes under
// software GL.
constexpr int32_t kTestFlameSize = 128;
// They also take coarser spheres and fewer glow taps. A software renderer shades vertices on one
// thread: the 32 light spheres alone, at 1280 triangles each, drawn in three passes of each of the
// two world drawings a frame, cost more than the rest of the world; in a 320 x 180 capture they are
// a few pixels wide. The glow composite reads every tap of every pixel twice a frame.
constexpr int32_t kTestSmallSphereDepth = 1;  // light spheres and projectiles: 80 triangles
constexpr int32_t kTestSphereDepth = 2;       // the three spheres and the core: 320 triangles
constexpr int32_t kTestGlowSamples = 12;

// Called while the scene is being constructed, as both fires take their size in the initialiser
// list, so the choice of test sizes has to be settled before then.
int32_t flameSize() { return use_test_sizes() ? kTestFlameSize : Effects::Fire::kBufferSize; }

// An icosahedron's subdivision depth: as given, or at most the test depth in a capture test.
int32_t sphereDepth(int32_t depth, int32_t testDepth) {
    // The smaller depth wins, so a capture test never refines a sphere. A step of depth splits a
    // triangle into four: depth 3 gives 20 * 64 = 1280 triangles and depth 1 gives 80.
    return use_test_sizes() ? std::min(depth, testDepth) : depth;
}

}  // namespace

// The track value is truncated, so 0.9 still selects mode 0. Mode 0 adds the colour weighted by
// its alpha, mode 1 is ordinary transparency, and any other number, negative ones from -1 down
// included, adds the colour at full weight.
BlendFactors sphereBlendFactors(float mode) {
    switch (truncate_to_int(mode)) {
        case 0: return {GL_SRC_ALPHA, GL_ONE};
        case 1: return {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        default: return {GL_ONE, GL_ONE};
    }
}

glm::vec3 sphereEmission(const std::vector<float>& levels, size_t sphere, const glm::vec4& baseColour) {
    const float level = sphere < levels.size() ? levels[sphere] : 0.0f;
    return level * glm::vec3(baseColour);
}

GlowBlobs::GlowBlobs()
    : redFire_(0, flameSize()),
      blueFire_(4, flameSize()),
      greetings_{"Pixel Foundry", "Nightshift",   "Kaleido Crew", "Byte Lords",   "Moonbase",
                 "Static Noise",  "Vector Vandals", "Lumen",      "Grid Runners", "Tape Loop",
                 "Chip Choir",    "Rasterbeam",   "Polygon Pals", "Quiet Storm"} {}

GlowBlobs::~GlowBlobs() = default;

void GlowBlobs::resize(int newWidth, int newHeight) { resize3D(*this, world_, newWidth, newHeight); }

// The order matters in several places: the crafts must exist before room is reserved in their
// projectile lists, the parts must stand before the world is measured for the sky box, and the
// sphere and engine materials must be made before their other states are prepared.
void GlowBlobs::init() {
    openTracks();
    setupFloor();
    setupSphere();
    loadCrafts();
    schedule_ = buildLaunchSchedule();
    // Every launch of the schedule may fly at once, twinned: room for them all (the drawing's world
    // matrices take the same room).
    for (const std::shared_ptr<SceneNode>& projectiles : {redCrafts_.projectiles, blueCraft_.projectiles}) {
        projectiles->local_matrices.reserve(2 * schedule_.size());
    }
    setupCubeFormers();
    setupGreetz();
    setupCore();
    // Camera 0 and light 0: the models bring none of their own.
    world_._model.AddCamera();
    world_._model.AddLight();

    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    world_.GetBoundingBox("", min, max);
    // The sky reaches five times the diagonal of the measured box: a box of 3 by 4 by 12 has the
    // diagonal 13 and gives 65. A part added after this point would not be counted.
    world_.EnableSkyBox(glm::vec3(0.0f), 5.0f * glm::length(max - min));
    world_._lighting = true;
    // The spheres' track turns them unlit.
    PrepareMaterialState(world_, *sphereMaterial_, [](Material& material) { material.unlit = !material.unlit; });
    // The engines' tracks show the flames' pictures on them, or take them away (updateEngine).
    for (const auto& [fire, engine] : {std::pair{&redFire_, redCrafts_.engine}, std::pair{&blueFire_, blueCraft_.engine}}) {
        const std::shared_ptr<Texture>& flame = fire->flameImage();
        PrepareMaterialState(world_, *engine, [&flame](Material& material) {
            material.base_color_texture = flame;
            material.emissive_texture = flame;
        });
    }
}

void GlowBlobs::openTracks() { openRange(*music, kX, kCubeEnabled); }

void GlowBlobs::setupFloor() {
    floorMaterial_ = std::make_shared<Material>(MaterialPreset::DefaultBlue);
    floorMaterial_->name = "FloorMaterial";
    floorMaterial_->base_color = glm::vec4(0.1f, 0.2f, 0.3f, 0.5f);
    floorMaterial_->emissive = glm::vec3(0.0f);
    // Blending lets the reflection, drawn first, show through the floor. The alpha set above lasts
    // only until draw, which takes it from the gblbFloorAlpha track each frame.
    floorMaterial_->alpha_mode = AlphaMode::Blend;
    floor_ = addPart(world_, Primitive::MakePlane(15000.0f, 15000.0f, 1.0f), floorMaterial_, "FloorNode");
}

void GlowBlobs::setupSphere() {
    sphereMaterial_ = glowMaterial("SphereMaterial", blue_);
    const std::shared_ptr<Primitive> sphere = Primitive::MakeIcosahedron(2.0f, sphereDepth(3, kTestSphereDepth));
    sphere->name = "Sphere";
    // One node serves all three spheres; updateSpheres gives it three matrices with matching
    // colours.
    spheres_ = addPart(world_, sphere, sphereMaterial_, "SphereNode");
}

void GlowBlobs::loadCrafts() {
    const std::shared_ptr<SceneNode> blue = loadUnderFileNode(world_, kCraftFile, "scene");
    // Renamed before the second load, because that load brings another node called "scene" and the
    // lookup goes by name.
    blue->name = "RoswellNode";
    const std::shared_ptr<SceneNode> red = loadUnderFileNode(world_, kCraftFile, "scene");
    red->name = "EvilNode";
    for (const std::shared_ptr<SceneNode>& craft : {blue, red}) {
        // The model's geometry hangs under the file node; an empty model has nothing to scale.
        if (craft->children.empty()) continue;
        // The scale goes on the model's own node and not on the craft node. updateCrafts rewrites
        // the craft node's matrices each frame, which would lose the scale, and the lights and the
        // engine hung under the craft node would be enlarged with it.
        SceneNode& body = *world_.GetNodeByIndex(craft->children.front());
        body.SetMatrix(0, glm::scale(body.local_matrices.empty() ? glm::mat4(1.0f) : body.local_matrices[0],
                                     glm::vec3(5.0f)));
    }
    blueCraft_ = makeCraftParts(blue, "Roswell", blue_);
    redCrafts_ = makeCraftParts(red, "Evil", red_);
}

// Builds what a kind of craft needs besides its model. Lights and engine become children of the
// craft node and so move with it; as the three reds are three matrices of one node, the parts made
// here once appear on each of them. That gives 8 lights for the blue craft and 24 for the reds.
GlowBlobs::CraftKind GlowBlobs::makeCraftParts(const std::shared_ptr<SceneNode>& craft, const std::string& prefix,
                                               const glm::vec4& colour) {
    CraftKind kind;
    kind.node = craft;
    kind.lights = glowMaterial(prefix + "SphereMaterial", colour);
    const std::shared_ptr<Primitive> sphere = Primitive::MakeIcosahedron(1.0f, sphereDepth(3, kTestSmallSphereDepth));
    sphere->name = prefix + "Sphere";
    const std::shared_ptr<SceneNode> lights = addPart(world_, sphere, kind.lights, prefix + "SphereNode", craft);
    lights->local_matrices.assign(8, glm::mat4(1.0f));
    for (size_t row = 0; row < kLightOffsets.size(); ++row) {
        const glm::vec3 offset = kLightOffsets[row];
        // Slots 2 * row and 2 * row + 1 hold a light and its mirror image: row 0 fills slots 0 and
        // 1 with the same x and y and with z at 0.55 and -0.55.
        lights->local_matrices[2 * row] = glm::translate(glm::mat4(1.0f), offset);
        lights->local_matrices[2 * row + 1] = glm::translate(glm::mat4(1.0f), offset * glm::vec3(1, 1, -1));
    }
    // Scaling on the right shrinks the sphere about its own centre and leaves its offset as it
    // was.
    for (glm::mat4& matrix : lights->local_matrices) matrix = glm::scale(matrix, glm::vec3(0.14f));

    const std::shared_ptr<Primitive> projectile = Primitive::MakeIcosahedron(0.2f, sphereDepth(3, kTestSmallSphereDepth));
    projectile->name = prefix + "Projectile";
    // No parent is given, so the projectiles hang under the master node and do not inherit a
    // craft's pose. updateProjectiles hands the poses over explicitly instead.
    kind.projectiles = addPart(world_, projectile, glowMaterial(prefix + "ProjectileMaterial", colour),
                               prefix + "ProjectileNode");

    kind.engine = glowMaterial(prefix + "EngineMaterial", glm::vec4(1.0f, 1.0f, 1.0f, 0.2f));
    const std::shared_ptr<Primitive> plane = Primitive::MakePlane(6.0f, 4.0f, 1.0f);
    plane->name = prefix + "Engine";
    const std::shared_ptr<SceneNode> engine = addPart(world_, plane, kind.engine, prefix + "EngineNode", craft);
    // The plane is set at x = 5.34, just below the craft's centre line, and given a quarter turn
    // about y.
    engine->SetMatrix(0, glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(5.34f, -0.56f, 0.0f)),
                                     std::numbers::pi_v<float> / 2.0f, glm::vec3(0, 1, 0)));
    return kind;
}

GlowBlobs::CubeModel GlowBlobs::loadCubeModel(const std::string& prefix) {
    // Each load brings a file node "cube_flat", a node "cube_flat-Cube" and a material "Material";
    // renaming them at once lets the next load's parts be found by the same names.
    CubeModel model;
    model.root = loadUnderFileNode(world_, kCubeFile, "cube_flat");
    model.root->name = prefix + "Root";
    model.cube = world_.GetNode("cube_flat-Cube");
    model.cube->name = prefix + "Cube";
    model.material = world_.GetMaterial("Material");
    model.material->name = prefix + "Material";
    return model;
}

void GlowBlobs::setupCubeFormers() {
    const CubeModel model = loadCubeModel("CubeFormers");
    formation_ = model.cube;
    formationMaterial_ = model.material;
    // The cube tracks are opened here and not in openTracks, after the general ones and before
    // those of the greetings, which keeps the opening order equal to the table.
    openRange(*music, kCubeEnabled, kGrtzEnabled);
    formation_->local_matrices.assign(kFormationCubes, glm::mat4(1.0f));
    formationMaterial_->instance_emission_colors.assign(kFormationCubes, glm::vec3(0.0f));
    // The half size sits on the root, out of reach of updateFormation, which rewrites the matrices
    // of the cube node below it.
    model.root->SetMatrix(0, glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)));
}

void GlowBlobs::setupGreetz() {
    const CubeModel model = loadCubeModel("Greetz");
    greetzCube_ = model.cube;
    greetzMaterial_ = model.material;
    greetzMaterial_->alpha_mode = AlphaMode::Blend;
    openRange(*music, kGrtzEnabled, kCoreEnabled);
    greetz_ = std::make_unique<GreetingCubes>(font_, greetings_);
    // The cubes grow in number with the greetings shown and the protrusion track: room for the
    // most that track can ask for.
    GreetingInputs most;
    // Starts from the default inputs and raises only the protrusion to the highest value its track
    // has. The tracks are opened above, before this one is asked for its range.
    most.protrusion = music->value_range(tracks()[kGrtzProtrusion].name).high;
    // The count is clamped before the cast, so a huge one reserves room for no more than 100000
    // cubes. This sets capacity only; the lists get their length in updateGreetz, which refuses
    // larger counts.
    const auto room = static_cast<size_t>(std::clamp<int64_t>(greetz_->frame(most).count, 0, static_cast<int64_t>(kGreetzCubeLimit)));
    greetzCube_->local_matrices.reserve(room);
    greetzMaterial_->instance_emission_colors.reserve(room);
    greetzMaterial_->instance_base_colors.reserve(room);
}

void GlowBlobs::setupCore() {
    openRange(*music, kCoreEnabled, kTrackCount);
    auto material = glowMaterial("CoreMaterial", glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    const std::shared_ptr<Primitive> sphere = Primitive::MakeIcosahedron(2.0f, sphereDepth(4, kTestSphereDepth));
    sphere->name = "Core";
    // The material is not kept in a member, since later only the core's matrix and visibility
    // change. At depth 4 the sphere has 5120 triangles, in a capture test 320.
    core_ = addPart(world_, sphere, material, "CoreNode");
}

// Updates all parts first and then draws the world twice, or once without the reflection. The
// passes differ only in state held by the world and its nodes, namely the master matrix, the
// floor, the sky box and the child order, so each value is set again before the drawing that
// relies on it.
void GlowBlobs::draw() {
    const double beats = music->get_beats();
    beginDrawAtSize(*this, world_, 50.0f);
    updateSpheres(beats);
    floorMaterial_->base_color.a = value(*music, kFloorAlpha);
    // Must come before updateProjectiles, which reads the craft matrices written here.
    updateCrafts(beats);
    updateProjectiles(beats);
    updateCubeFormers(beats);
    updateGreetz();
    updateCore();

    SceneNode& master = *world_.GetMasterNode();
    world_._glow_pass = true;
    if (use_test_sizes()) world_._glow_samples = std::min(world_._glow_samples, kTestGlowSamples);
    world_._shadows = true;
    for (const std::shared_ptr<Light>& light : world_._model.lights) {
        light->castShadows = true;
        // A negative size marks a light that has no shadow maps yet, so they are made when first
        // needed and not again each frame.
        if (light->shadowAllocatedSize < 0) create_shadow_maps(*light);
    }
    const float sky = value(*music, kSkyBoxStrength);
    world_._skybox.colour = glm::vec3(sky);
    // Affects the node of the red crafts alone. Their projectiles belong to the master node, and
    // updateProjectiles goes on placing them while the crafts are hidden.
    show_node(*redCrafts_.node, value(*music, kRedsEnabled) > 0.5f);

    master.SetMatrix(0, glm::mat4(1.0f));
    if (value(*music, kUpsideDown) > 0.5f) {
        // The reflection: the world mirrored in y, without the floor that later covers it.
        master.SetMatrix(0, glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)));
        show_node(*floor_, false);
        world_._skybox_on = true;
        world_._reverse_child_order = true;
        world_.DrawSceneGraph();
        // The flag stays with the world, so it is put back before the upright drawing below.
        world_._reverse_child_order = false;
        master.SetMatrix(0, glm::mat4(1.0f));
        show_node(*floor_, true);
        // The sky is already in the picture from the mirrored pass; drawing it again would cover
        // the reflection that the blended floor is meant to show.
        world_._skybox_on = false;
    } else {
        // Without the reflection the spheres go for good.
        show_node(*spheres_, false);
        show_node(*floor_, false);
        world_._skybox_on = true;
    }
    world_.DrawSceneGraph();
}

void GlowBlobs::updateSpheres(double beats) {
    static const std::array<glm::mat4, 3> kPlaces{
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 2.0f, 0.0f)),
        glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 2.0f, 7.5f)),
        glm::translate(glm::mat4(1.0f), glm::vec3(-7.5f, 2.0f, 3.0f))};
    static const std::array<glm::vec4, 3> kColours{
        glm::vec4(0.2f, 0.6f, 1.0f, 0.2f), glm::vec4(0.2f, 1.0f, 0.2f, 0.2f), glm::vec4(0.6f, 1.0f, 0.2f, 0.2f)};
    // Three matrices here, three base colours and three emission colours below: the lists must
    // agree, since entry i of each belongs to sphere i. Assigning the same number each frame
    // reuses the room they have.
    spheres_->local_matrices.assign(kPlaces.begin(), kPlaces.end());
    Material& material = *sphereMaterial_;
    material.unlit = value(*music, kUnlit) > 0.5f;
    material.metallic = value(*music, kMetallic);
    material.roughness = value(*music, kRoughness);
    const BlendFactors blend = sphereBlendFactors(value(*music, kBlendMode));
    material.blend_src = blend.source;
    material.blend_dst = blend.destination;
    material.instance_base_colors.assign(kColours.begin(), kColours.end());
    // Without note data (or with fewer than three keys on track 0) the missing spheres stay dark.
    music->modulator_values_into(0, beats, levels_);
    material.instance_emission_colors.resize(kColours.size());
    for (size_t i = 0; i < kColours.size(); ++i) {
        material.instance_emission_colors[i] = sphereEmission(levels_, i, kColours[i]);
    }
}

// Poses the four crafts from six tracks each, switches their lights and feeds both engines. Blue
// is one matrix of its node; the reds are three matrices of theirs.
void GlowBlobs::updateCrafts(double beats) {
    const auto b = static_cast<float>(beats);
    // Reads three tracks in a row as x, y and z, and so serves for positions as well as for
    // angles. It depends on the order of those tracks in the enum.
    const auto angles = [&](int32_t first) {
        return glm::vec3(value(*music, first), value(*music, first + 1), value(*music, first + 2));
    };
    const float blueBob = std::sin(kBlueBobbing.frequency * b) * kBlueBobbing.amplitude * value(*music, kBlueBob);
    blueCraft_.node->SetMatrix(0, craftPose(angles(kBlueX), angles(kBlueAngleX), blueBob, kBlueBobbing.axis));

    std::vector<glm::mat4>& reds = redCrafts_.node->local_matrices;
    reds.resize(3, glm::mat4(1.0f));
    const float redBob = value(*music, kRedBob);
    for (size_t i = 0; i < kRedBobbing.size(); ++i) {
        // Six tracks per craft: red 2 has its position at kRed0X + 12 and its angles three further
        // on.
        const int32_t first = kRed0X + 6 * static_cast<int32_t>(i);
        const Bob& bob = kRedBobbing[i];
        // The red bob track scales both the pace and the width of the swing: at 0.5 red 0 rocks at
        // 0.195 radians per beat and by 0.05 radians. For the blue craft the track changes the
        // width only.
        reds[i] = craftPose(angles(first), angles(first + 3), std::sin(b * bob.frequency * redBob) * bob.amplitude * redBob,
                            bob.axis);
    }

    // The track is truncated, not compared with 0.5 like the other switches here: 0.9 leaves the
    // lights dark and 1 turns them on. Only the emission changes, the base colour stays.
    const auto lights = [&](int32_t track, const glm::vec4& colour) {
        return truncate_to_int(value(*music, track)) != 0 ? glm::vec3(colour) : glm::vec3(0.0f);
    };
    blueCraft_.lights->emissive = lights(kBlueLights, blue_);
    redCrafts_.lights->emissive = lights(kRedLights, red_);

    updateEngine(redFire_, beats, value(*music, kRedEngines), *redCrafts_.engine, red_);
    // The blue flames run three beats ahead of the red ones, so the two fires are not in step.
    updateEngine(blueFire_, beats + 3.0, value(*music, kBlueEngine), *blueCraft_.engine, blue_);
}

void GlowBlobs::updateEngine(Effects::Fire& fire, double beats, float strength, Material& engine,
                             const glm::vec4& colour) {
    if (strength > 0.0f) {
        fire.renderFlames(beats);
        const std::vector<std::shared_ptr<Texture>>& images = fire.currentFlameBuffer()._textures;
        const std::shared_ptr<Texture> flame = images.empty() ? nullptr : images.front();
        engine.base_color_texture = flame;
        engine.emissive_texture = flame;
        engine.base_color = glm::vec4(glm::vec3(colour), 0.2f * strength);
        engine.emissive = glm::vec3(strength);
    } else {
        engine.base_color_texture.reset();
        engine.emissive_texture.reset();
        engine.base_color.a = 0.0f;
        engine.emissive = glm::vec3(0.0f);
    }
}

void GlowBlobs::updateProjectiles(double beats) {
    const std::vector<glm::mat4>& reds = redCrafts_.node->local_matrices;
    // Reds 0 to 2 first, the blue craft last. The checked access throws if updateCrafts has not
    // yet given the red node its three matrices.
    const std::array<glm::mat4, 4> poses{reds.at(0), reds.at(1), reds.at(2),
                                         blueCraft_.node->local_matrices.at(0)};
    const ProjectileFlight flight{.speed = value(*music, kProjSpeed),
                                  .cutoff = value(*music, kProjCutoff),
                                  .offset = value(*music, kProjOffset),
                                  .twins = value(*music, kProjTwins) > 0.5f,
                                  .twinScale = value(*music, kProjTwinScale)};
    placeProjectiles(schedule_, beats, poses, flight, redCrafts_.projectiles->local_matrices,
                     blueCraft_.projectiles->local_matrices);
}

void GlowBlobs::updateCubeFormers(double beats) {
    const bool shown = value(*music, kCubeEnabled) > 0.5f;
    show_node(*formation_, shown);
    // Leaving here comes before the check of the note levels, so missing note data stops the
    // program only while the formation is enabled.
    if (!shown) return;
    music->modulator_values_into(0, beats, levels_);
    if (levels_.size() < 2) ExitMsg(__FILE__, __LINE__, "Missing audio information for playing CubeFormers scene");
    const FormationInputs inputs{
        .distance = value(*music, kCubeDist),
        .gaps = glm::vec3(value(*music, kCubeXDist), value(*music, kCubeYDist), value(*music, kCubeZDist)),
        .glow = value(*music, kCubeGlow),
        .casing = value(*music, kCubeCasing),
        .explode = value(*music, kCubeMain)};
    formationMaterial_->metallic = value(*music, kCubeMetallic);
    formationMaterial_->roughness = value(*music, kCubeRoughness);
    updateFormation(inputs, beats, levels_[1], formation_->local_matrices, formationMaterial_->instance_emission_colors);
}

// Shows the greeting cubes while their track is above 0.5. The frame tells how many layers,
// greetings and cubes are needed, the lists are fitted to that, and the layout then fills in
// matrices, emissions and base colours.
void GlowBlobs::updateGreetz() {
    const bool shown = value(*music, kGrtzEnabled) > 0.5f;
    show_node(*greetzCube_, shown);
    if (!shown) return;
    Material& material = *greetzMaterial_;
    material.metallic = value(*music, kGrtzMetallic);
    material.roughness = value(*music, kGrtzRoughness);
    const GreetingInputs inputs{.distance = value(*music, kGrtzDist),
                                .depth = value(*music, kGrtzZDist),
                                .number = value(*music, kGrtzNumber),
                                .protrusion = value(*music, kGrtzProtrusion),
                                .spacing = value(*music, kGrtzSpacing),
                                .centreX = value(*music, kGrtzCentreX),
                                .centreY = value(*music, kGrtzCentreY),
                                .casing = value(*music, kGrtzCasing),
                                .main = value(*music, kGrtzMain),
                                .glow = value(*music, kGrtzGlow)};
    const GreetingFrame frame = greetz_->frame(inputs);
    if (frame.layers != greetzLayers_ || frame.shown != greetzShown_) {
        // Tested before the lists grow, so a count such as 120000 ends with a message that names
        // the numbers behind it instead of taking the memory.
        if (frame.count > static_cast<int64_t>(kGreetzCubeLimit)) {
            ExitMsg(__FILE__, __LINE__,
                    "Invalid number of greetz cubes: {}\nactual_simul_greetz {}\n_greetz.size() {}\ngreetNumInt {}\n"
                    "_simultaneous_greetz {}",
                    frame.count, frame.shown, greetings_.size(), frame.first, kGreetingWindow);
        }
        // All three lists get the same length, one entry per cube in each. Up to the room reserved
        // in setupGreetz this moves nothing in memory.
        const auto count = static_cast<size_t>(frame.count);
        greetzCube_->local_matrices.resize(count, glm::mat4(1.0f));
        material.instance_emission_colors.resize(count);
        material.instance_base_colors.resize(count);
        greetzLayers_ = frame.layers;
        greetzShown_ = frame.shown;
    }
    if (frame.shown == 0) {
        // Hides the node although the track asks for it, as no greeting is in view. The next frame
        // starts from the track again, so the cubes return with the next greeting.
        show_node(*greetzCube_, false);
        return;
    }
    greetz_->layout(inputs, frame, greetzCube_->local_matrices, material.instance_emission_colors,
                    material.instance_base_colors);
}

void GlowBlobs::updateCore() {
    const bool shown = value(*music, kCoreEnabled) > 0.5f;
    show_node(*core_, shown);
    // The matrix is replaced, not multiplied, so the scale does not build up from frame to frame.
    // A hidden core keeps its last matrix.
    if (shown) core_->SetMatrix(0, glm::scale(glm::mat4(1.0f), glm::vec3(value(*music, kCoreScale))));
}
