// The cost of drawing a world: Objects3D::DrawSceneGraph on 1000 instanced cubes lit by one
// shadow-casting point light at 640 x 360, into an off-screen target. Only the call itself is timed;
// glFinish runs with the timer paused, so waiting for the GL's rendering is not counted (with a
// software GL, the driver's own work on the calling thread still is). Budget: under 2 ms a frame.
//
// The program counts heap allocations with the replaced global operator new: the counter
// "allocations/frame" must be 0 (the first, untimed frame makes the shader variants and buffers).
// Run it from the project root (it reads the renderer's assets from data/):
//
//   build/bench/tests/objects3d/scene_graph_draw_benchmark
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>

#include "objects3d/context/allocation_counter.h"
#include "objects3d/material.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "support/gl_fixture.h"
#include "util/camera/camera.h"
#include "util/data/data.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 360;
constexpr int32_t kGrid = 10;  // 10 x 10 x 10 cubes

struct CubeWorld {
    std::unique_ptr<Objects3D> world;
    std::unique_ptr<FBO> target;
};

CubeWorld MakeCubeWorld() {
    CubeWorld scene;
    DataFile::reset();
    g_dataFileMode = 0;
    scene.world = std::make_unique<Objects3D>();
    Objects3D& world = *scene.world;
    world.SetViewport(kWidth, kHeight, static_cast<float>(kWidth) / static_cast<float>(kHeight));
    const std::shared_ptr<Camera>& camera = world._model.AddCamera();
    camera->LookAt({18.0f, 14.0f, 24.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    camera->SetNearFar(0.5f, 100.0f);

    const std::shared_ptr<Primitive> cube = Primitive::MakeCube({0.0f, 0.0f}, {1.0f, 1.0f});
    auto material = std::make_shared<Material>(MaterialPreset::DefaultWhite);
    world.AssignMaterial(cube, material);
    const std::shared_ptr<SceneNode>& node = world.AddMeshNode(world.AddMeshWithPrimitive(cube));
    node->local_matrices.clear();
    const float half = static_cast<float>(kGrid - 1) * 0.5f;
    for (int32_t x = 0; x < kGrid; ++x) {
        for (int32_t y = 0; y < kGrid; ++y) {
            for (int32_t z = 0; z < kGrid; ++z) {
                const glm::vec3 at = (glm::vec3(x, y, z) - half) * 1.6f;
                node->local_matrices.push_back(glm::translate(glm::mat4(1.0f), at));
            }
        }
    }

    const std::shared_ptr<Light>& light = world._model.AddLight();
    light->type = 1;
    light->castShadows = true;
    light->shadowSize = 1024;  // the program's 4096 only makes the GL's share larger
    light->intensity = 200.0f;
    light->SetPosition({-14.0f, 16.0f, 10.0f});
    light->SetNearFar(0.5f, 80.0f);
    world._shadows = true;
    world._shadow_maps_per_frame = 1;  // the one light's map is drawn again every frame

    scene.target = std::make_unique<FBO>(kWidth, kHeight, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    return scene;
}

void BM_DrawSceneGraphCubes(benchmark::State& state) {
    const std::string error = MakeGlTestContextCurrent();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    CubeWorld scene = MakeCubeWorld();
    Objects3D& world = *scene.world;
    scene.target->bind(true);
    // The first frame makes the shader variants, the shadow cube and the instance buffers.
    world.DrawSceneGraph();
    glFinish();

    uint64_t allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        ResetAllocationCount();
        CountAllocations(true);
        world.DrawSceneGraph();
        CountAllocations(false);
        allocations += static_cast<uint64_t>(CountedAllocations());
        ++frames;
        state.PauseTiming();
        glFinish();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        state.ResumeTiming();
    }
    scene.target->unbind();
    state.counters["allocations/frame"] =
        benchmark::Counter(frames == 0 ? 0.0 : static_cast<double>(allocations) / static_cast<double>(frames));
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while drawing");
}
BENCHMARK(BM_DrawSceneGraphCubes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
