// GltfScene: one model of the viewer's list in its own world, loaded the first time it is shown and
// then prepared for looking at: its bounding box, a sky box round it, a floor under it, eight
// cameras round it (after the file's own), three default lights when the file brings none, and for
// flagged models a 5 x 5 x 5 grid of coloured instances of the model's single mesh.
//
//   GltfScene record("data/models/x.glb", false);
//   record.load();               // once; later calls do nothing
//   record.reload();             // the file again, into the same world (Ctrl+O in the viewer)
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class ModelData;
class Objects3D;
struct SceneNode;

// One prepared camera: where it stands and which way is up; every one looks at the model's centre.
struct CameraPlacement {
    glm::vec3 eye;
    glm::vec3 up;
};

// The eight prepared cameras round centre c for diagonal d, in the viewer's order.
std::array<CameraPlacement, 8> defaultCameraPlacements(const glm::vec3& c, float d);

// Where the floor's centre lies: under the model by a hundredth of its half height.
glm::vec3 floorPosition(const glm::vec3& min, const glm::vec3& max);

// The instance grid at pitch v: 125 matrices, x outermost and z innermost from -2 to 2, with their
// base colours and emission colours. `glowCounter` runs over every grid of the run: an instance glows
// (emits its base colour) when the counter is a multiple of 5 as it reaches it.
struct InstanceGrid {
    std::vector<glm::mat4> matrices;
    std::vector<glm::vec4> baseColors;
    std::vector<glm::vec3> emissionColors;
};
InstanceGrid makeInstanceGrid(float v, uint64_t& glowCounter);

// The node that receives the grid: the single node that carries a mesh, when that mesh is the only
// one and has exactly one primitive; -1 otherwise.
int32_t gridNodeIndex(const ModelData& store);

class GltfScene {
public:
    static constexpr const char* kFloorNodeName = "Brumvale Auto-generated Patented Floor Node System";

    GltfScene(std::string path, bool instancedGrid);
    ~GltfScene();
    GltfScene(const GltfScene&) = delete;
    GltfScene& operator=(const GltfScene&) = delete;

    void load();
    void reload();
    void addFloor();
    void addDefaultCameras();
    void addCamera(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);

    // For each list of the store, a non-empty source list replaces the target's (the old entries are
    // released) and is left empty; an empty source list leaves the target's alone.
    static void replaceStoreLists(ModelData& target, ModelData& source);

    bool loaded = false;
    std::string floorNodeName = kFloorNodeName;
    std::string path;
    bool instancedGrid = false;
    int32_t width = 0;
    int32_t height = 0;
    float aspect = 0.0f;
    // Made by the first load: a world per record that was never shown would hold GL objects for
    // nothing.
    std::unique_ptr<Objects3D> world;
    glm::vec3 boxMin{0.0f};
    glm::vec3 boxMax{0.0f};
    glm::vec3 centre{0.0f};
    float diagonal = 0.0f;
    int32_t cameraIndex = 0;
    std::shared_ptr<SceneNode> rootNode;
    std::shared_ptr<SceneNode> floorNode;
    bool defaultLightsMade = false;
};
