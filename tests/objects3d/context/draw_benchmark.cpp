// The CPU cost of drawing primitives through the render context once the first frame has made
// every program: 64 lit cubes with one light per frame, each frame a new frame-counter value (so
// every primitive uploads its instance matrix again, as in the engine).
//
// Reported per frame: "us_per_draw" (CPU time of one Primitive::Draw, meant to stay under 10),
// "allocations" (operator new calls while drawing; meant to be 0) and "programs_made" after the
// first frame (meant to be 0). A non-zero allocation or program count fails the run with an error.
// Run it on a display (or under xvfb-run) from the project root: it reads the shader pieces.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "objects3d/context/render_context.h"
#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "allocation_counter.h"
#include "render_fixture.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"
#include "util/camera/camera.h"
#include "util/data/data.h"
#include "util/light/light.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

// Makes the GL test context of the test programs current.
struct BenchmarkContext : GlTest {
    static void Make() { SetUpTestSuite(); }
};

}  // namespace

namespace {

void DrawLitCubes(benchmark::State& state) {
    BenchmarkContext::Make();
    g_dataFileMode = 0;
    ScopedTempDir dir("draw-benchmark");
    RenderContext context;
    context._brdf_lut = MakeBrdfTableTexture();
    context._env_diffuse = MakeUniformCube(dir, "diffuse", {128, 128, 128});
    context._env_specular = MakeUniformCube(dir, "specular", {128, 128, 128});
    auto light = std::make_shared<Light>();
    light->SetPosition({2, 3, 4});
    context._lights = {light};
    auto camera = std::make_shared<Camera>();
    camera->LookAt({0, 0, 12}, {0, 0, 0}, {0, 1, 0});
    camera->projection = glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f);

    auto material = std::make_shared<Material>(MaterialPreset::DefaultBlue);
    std::vector<std::shared_ptr<Primitive>> cubes;
    std::vector<std::vector<glm::mat4>> matrices;
    for (int i = 0; i < 64; ++i) {
        cubes.push_back(Primitive::MakeCube({0, 0}, {1, 1}));
        cubes.back()->material = material;
        matrices.push_back({glm::translate(glm::mat4(1.0f), {static_cast<float>(i % 8) - 3.5f,
                                                              static_cast<float>(i / 8) - 3.5f, 0.0f})});
    }
    const std::vector<float> noWeights;
    const auto frame = [&] {
        ++context._frame;
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            cubes[i]->Draw(context, RenderContextDrawMode::Normal, camera->view, matrices[i], camera, noWeights, false);
        }
    };
    glEnable(GL_DEPTH_TEST);
    frame();  // the first frame makes the program and uploads every buffer
    glFinish();
    const std::size_t programs = _shader_programs.size();

    ResetAllocationCount();
    for (auto _ : state) {
        CountAllocations(true);
        frame();
        CountAllocations(false);
        state.PauseTiming();
        glFinish();  // the driver's work is not the CPU cost of drawing
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["us_per_draw"] = benchmark::Counter(
        static_cast<double>(cubes.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
    state.counters["allocations"] = static_cast<double>(CountedAllocations()) / frames;
    state.counters["programs_made"] = static_cast<double>(_shader_programs.size() - programs);
    if (CountedAllocations() != 0 || _shader_programs.size() != programs) {
        state.SkipWithError("drawing after the first frame allocated or made a program");
    }
}

BENCHMARK(DrawLitCubes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
