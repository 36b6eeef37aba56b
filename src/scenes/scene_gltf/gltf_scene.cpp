#include "scenes/scene_gltf/gltf_scene.h"

#include <array>
#include <chrono>
#include <cmath>
#include <utility>

#include <GL/glew.h>
#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/framebuffer_binding.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "objects3d/scene_node.h"
#include "objects3d/variant_preparation.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"
#include "util/log/first_use.h"
#include "util/log/log.h"

namespace {

// Counts instances over every grid of the run, so the glowing ones continue from grid to grid.
uint64_t g_gridInstances = 0;

template <typename T>
void replaceList(std::vector<T>& target, std::vector<T>& source) {
    if (!source.empty()) {
        target = std::move(source);
        source.clear();
    }
}

struct DefaultLight {
    const char* name;
    glm::vec3 color;
};
constexpr DefaultLight kDefaultLights[] = {
    {"Default light 1", {1.0f, 1.0f, 1.0f}},
    {"Default light 2", {0.4f, 0.7f, 1.0f}},
    {"Default light 3", {1.0f, 0.2f, 0.5f}},
};

// Keeps the GL viewport across a scope.
class ViewportGuard {
public:
    ViewportGuard() { glGetIntegerv(GL_VIEWPORT, viewport_.data()); }
    ~ViewportGuard() { glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]); }
    ViewportGuard(const ViewportGuard&) = delete;
    ViewportGuard& operator=(const ViewportGuard&) = delete;

private:
    std::array<GLint, 4> viewport_{};
};

}  // namespace

std::array<CameraPlacement, 8> defaultCameraPlacements(const glm::vec3& c, float d) {
    const glm::vec3 yUp{0, 1, 0};
    const glm::vec3 zUp{0, 0, 1};
    // The small offsets keep the two top and bottom views off their up vector.
    constexpr float kOff = 0.00001f;
    return {{
        {{c.x + 0.1f * d, c.y + 0.1f * d, c.z + d}, yUp},
        {{c.x - 0.75f * d, c.y + 0.75f * d, c.z - 0.75f * d}, yUp},
        {{c.x + 0.75f * d, c.y + 0.75f * d, c.z - 0.75f * d}, yUp},
        {{c.x - 0.75f * d, c.y + 0.75f * d, c.z + 0.75f * d}, yUp},
        {{c.x + 0.75f * d, c.y + 0.75f * d, c.z + 0.75f * d}, yUp},
        {{c.x, c.y, c.z + 0.75f * d}, yUp},
        {{c.x + kOff, c.y - d, c.z + kOff}, zUp},
        {{c.x + kOff, c.y + kOff, c.z + d}, zUp},
    }};
}

glm::vec3 floorPosition(const glm::vec3& min, const glm::vec3& max) {
    const glm::vec3 c = (min + max) * 0.5f;
    return {c.x, min.y - (c.y - min.y) * 0.01f, c.z};
}

InstanceGrid makeInstanceGrid(float v, uint64_t& glowCounter) {
    InstanceGrid grid;
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            for (int z = -2; z <= 2; ++z) {
                const glm::vec3 p{static_cast<float>(x) * v, static_cast<float>(y) * v, static_cast<float>(z) * v};
                grid.matrices.push_back(glm::translate(glm::mat4(1.0f), p));
                const glm::vec4 base{(std::sin(p.x) + 1.0f) / 2.0f, (std::sin(p.y) + 1.0f) / 2.0f,
                                     (std::sin(p.z) + 1.0f) / 2.0f, 1.0f};
                grid.baseColors.push_back(base);
                grid.emissionColors.push_back(glowCounter % 5 == 0 ? glm::vec3(base) : glm::vec3(0.0f));
                ++glowCounter;
            }
        }
    }
    return grid;
}

int32_t gridNodeIndex(const ModelData& store) {
    if (store.meshes.size() != 1 || store.meshes[0]->primitives.size() != 1) {
        return -1;
    }
    int32_t found = -1;
    for (const auto& node : store.nodes) {
        if (node->meshes.empty()) {
            continue;
        }
        if (found >= 0 || node->meshes.size() != 1) {
            return -1;
        }
        found = static_cast<int32_t>(node->index);
    }
    return found;
}

GltfScene::GltfScene(std::string modelPath, bool grid) : path(std::move(modelPath)), instancedGrid(grid) {}

GltfScene::~GltfScene() = default;

void GltfScene::load() {
    if (loaded) {
        return;
    }
    loaded = true;
    // A model shown the first time costs its loading, and all that it makes (its sky box's
    // program, its variants) is made on purpose here, ahead of its first draw.
    const PreparationScope preparing;
    // The load happens inside a frame: what it binds and sizes for its own work (its sky box's and
    // environment's targets) must not take the frame's target and view from it.
    const FramebufferBindingGuard frameTarget;
    const ViewportGuard frameView;
    const auto started = std::chrono::steady_clock::now();
    LogLine("Loading model {}", path);
    world = std::make_unique<Objects3D>();
    world->Load(path, false, true);
    world->PrintStats(false, 0, 0);
    world->SetViewport(width, height, aspect);
    cameraIndex = 0;
    world->_camera_number = 0;
    rootNode = world->GetNodeByIndex(0);

    if (instancedGrid) {
        // The grid goes on the node that shows the model's only mesh: the root never carries one.
        ModelData& store = world->_model;
        const int32_t nodeIndex = gridNodeIndex(store);
        if (nodeIndex < 0) {
            ExitMsg(__FILE__, __LINE__, "Instanced grid needs one node with one mesh of one primitive in {}", path);
        }
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
        world->GetBoundingBox("", min, max);
        const float v = glm::length(max - min);
        SceneNode& node = *store.nodes[static_cast<std::size_t>(nodeIndex)];
        const auto& primitive = store.meshes[node.meshes[0]]->primitives[0];
        Material& material = *world->GetMaterialByIndex(primitive->material_index);
        InstanceGrid grid = makeInstanceGrid(v, g_gridInstances);
        node.local_matrices = std::move(grid.matrices);
        material.instance_base_colors = std::move(grid.baseColors);
        material.instance_emission_colors = std::move(grid.emissionColors);
    }

    world->GetBoundingBox("", boxMin, boxMax);
    centre = (boxMin + boxMax) * 0.5f;
    diagonal = glm::length(boxMax - boxMin);
    world->EnableSkyBox(centre, diagonal);
    addFloor();
    addDefaultCameras();

    if (world->_model.lights.empty()) {
        for (const DefaultLight& preset : kDefaultLights) {
            Light& light = *world->_model.AddLight();
            light.SetName(preset.name);
            light.color = preset.color;
            light.SetNearFar(0.001f * diagonal, 2.0f * diagonal);
        }
        defaultLightsMade = true;
    }
    world->UpdateBufferObjects();
    // Showing the model the first time costs its loading: its variants for every pass the display
    // switches can ask for, in every texture debug mode, are built with it.
    static constexpr std::array kDebugOutputs = {
        DebugOutput::None,     DebugOutput::BaseColor, DebugOutput::Normal, DebugOutput::Metallic, DebugOutput::Roughness,
        DebugOutput::Emissive, DebugOutput::Occlusion, DebugOutput::F0,     DebugOutput::Alpha};
    PrepareShaderVariants(*world, kDebugOutputs);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    LogLine("Loaded model {} in {:.1f} s", path, took.count());
}

void GltfScene::addFloor() {
    auto material = std::make_shared<Material>(MaterialPreset::DefaultWhite);
    material->name = "Floor Material";
    material->base_color = glm::vec4(0.2f, 0.2f, 0.2f, 1.0f);
    material->emissive = glm::vec3(0.0f);
    material->roughness = 0.8f;
    material->metallic = 0.1f;
    const std::shared_ptr<Primitive> plane =
        Primitive::MakePlane(2.0f * (boxMax.x - boxMin.x), 2.0f * (boxMax.z - boxMin.z), 1.0f);
    world->AssignMaterial(plane, material);
    floorNode = world->AddMeshNode(world->AddMeshWithPrimitive(plane), world->GetMasterNode());
    floorNode->name = floorNodeName;
    floorNode->SetMatrix(0, glm::translate(floorNode->local_matrices.at(0), floorPosition(boxMin, boxMax)));
}

void GltfScene::addDefaultCameras() {
    for (const CameraPlacement& placement : defaultCameraPlacements(centre, diagonal)) {
        addCamera(placement.eye, centre, placement.up);
    }
}

void GltfScene::addCamera(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    Camera& camera = *world->_model.AddCamera();
    camera.LookAt(eye, target, up);
    camera.SetNearFar(0.001f * diagonal, 10.0f * diagonal);
}

void GltfScene::replaceStoreLists(ModelData& target, ModelData& source) {
    replaceList(target.cameras, source.cameras);
    replaceList(target.lights, source.lights);
    replaceList(target.materials, source.materials);
    replaceList(target.primitives, source.primitives);
    replaceList(target.meshes, source.meshes);
    replaceList(target.nodes, source.nodes);
    replaceList(target.animations, source.animations);
}

void GltfScene::reload() {
    LogVerbose(fmt::format("Reloading scene '{}'", path));
    if (!loaded) {
        load();
        return;
    }
    Objects3D fresh;
    fresh.Load(path, false, true);
    replaceStoreLists(world->_model, fresh._model);
    rootNode = world->GetNodeByIndex(0);
    floorNode.reset();
    for (const auto& node : world->_model.nodes) {
        if (node->name == floorNodeName) {
            floorNode = node;
        }
    }
    if (!floorNode) {
        addFloor();
    }
    // A reload that brought its own cameras replaced the prepared ones: a camera index past the new
    // list would leave the viewer drawing through a camera that is gone.
    const auto cameraCount = static_cast<int32_t>(world->_model.cameras.size());
    if (cameraIndex >= cameraCount) {
        cameraIndex = 0;
    }
    world->_camera_number = cameraIndex;
    world->UpdateBufferObjects();
}
