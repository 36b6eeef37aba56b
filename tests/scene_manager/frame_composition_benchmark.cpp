// Frame cost of the composition and the post-processing chain, each case against the floor: one
// full-screen textured quad into the window's frame buffer at the same size, measured in the same
// run. Every frame is finished (glFinish) before the clock stops and before the next one starts.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/tests/scene_manager/frame_composition_benchmark
//
// Run it from the project root: the effects read their shader files from data/effects. Cases, at
// 1280 x 720 and 1920 x 1080, with and without anti-aliasing in the scene buffer: no scene and no
// effect, one scene, one scene drawn again as the overlay, each effect alone and all eleven
// chained. The counter x_floor and the closing table give each case's frame time over the floor's.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "effects/postproc.h"
#include "effects/postproc_set.h"
#include "frame_composer.h"
#include "platform/window/window.h"
#include "util/gl_state/gl_state.h"
#include "util/data/data.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"

namespace {

constexpr int32_t kAntiAliasingSamples = 4;  // the configuration's default
constexpr size_t kFirstScene[] = {0};

struct Size {
    int32_t width;
    int32_t height;
};
constexpr Size kSizes[] = {{1280, 720}, {1920, 1080}};

struct Gl {
    SDL_Window* window = nullptr;
    std::vector<std::unique_ptr<Effects::PostProc>> effects;
    std::unique_ptr<ShaderProgram> sceneProgram;
};

Gl& gl() {
    static Gl instance;
    return instance;
}

bool makeContext() {
    // The window the engine opens: no stencil, no accumulation buffer.
    Gl& state = gl();
    const platform::WindowResult window =
        platform::create_gl_window({"frame composition", kSizes[0].width, kSizes[0].height, false});
    if (window.error != platform::WindowError::None) {
        std::fprintf(stderr, "no GL window: %s\n", SDL_GetError());
        return false;
    }
    state.window = window.window;
    SDL_ShowWindow(state.window);
    platform::set_swap_interval(false);
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
        std::fprintf(stderr, "glewInit failed\n");
        return false;
    }
    DataFile::reset();
    g_dataFileMode = 0;
    state.effects = Effects::make_postprocs();
    state.sceneProgram = std::make_unique<ShaderProgram>(MakeColor2DConstructor("BenchmarkScene"));
    return true;
}

// Makes the window's frame buffer the given size; false when it does not take it (the top right
// pixel of a clear does not read back).
bool resizeWindow(const Size& size) {
    SDL_SetWindowSize(gl().window, size.width, size.height);
    // The back buffer follows the window once the window system has done the resize and a swap
    // has passed.
    for (int attempt = 0; attempt < 50; ++attempt) {
        SDL_PumpEvents();
        SDL_GL_SwapWindow(gl().window);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.width, size.height);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        std::array<uint8_t, 4> pixel{};
        glReadBuffer(GL_BACK);
        glReadPixels(size.width - 1, size.height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        if (pixel[0] == 0 && pixel[1] == 255) {
            return true;
        }
        SDL_Delay(20);
    }
    return false;
}

// Frame times by case name, in milliseconds, for the closing table.
std::map<std::string, double>& results() {
    static std::map<std::string, double> times;
    return times;
}

std::string sizeName(const Size& size) { return fmt::format("{}x{}", size.width, size.height); }

// Runs the frames the benchmark asks for and records their mean time; false when the window cannot
// take the size.
template <typename Frame>
bool runFrames(benchmark::State& state, const std::string& name, const Size& size, Frame frame) {
    if (!resizeWindow(size)) {
        state.SkipWithError("the window cannot take this size");
        return false;
    }
    frame();  // first use: programs and textures settle
    glFinish();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        glFinish();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / 1000.0);
        total += elapsed.count();
    }
    const double perFrame = total / static_cast<double>(state.iterations());
    results()[name] = perFrame;
    const auto floor = results().find("floor/" + sizeName(size));
    if (floor != results().end()) {
        state.counters["x_floor"] = perFrame / floor->second;
    }
    return true;
}

// One full-screen textured quad into the window: what any frame that shows an image costs at least.
void floorCase(benchmark::State& state, Size size) {
    const std::shared_ptr<FBO> image =
        std::make_shared<FBO>(size.width, size.height, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    runFrames(state, "floor/" + sizeName(size), size, [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.width, size.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        BindDefaultTexture2DShader();
        image->bind_texture(0);
        draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    });
}

struct Case {
    std::string name;
    bool scene = false;
    bool overlay = false;
    std::vector<size_t> effects;  // chain order
    bool antiAliasing = false;
};

// A stand-in scene: a flat rectangle over the middle of the buffer.
void drawScene(size_t, int32_t width, int32_t height) {
    glViewport(0, 0, width, height);
    ShaderProgram& program = *gl().sceneProgram;
    program.Bind();
    program.SetUniformMat4("ProjectionMatrix", glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f));
    program.SetUniformVec4("Color", glm::vec4(0.8f, 0.4f, 0.2f, 1.0f));
    draw_rect(0.25f, 0.25f, 0.5f, 0.5f);
}

void compositionCase(benchmark::State& state, Case frameCase, Size size) {
    std::vector<std::shared_ptr<FBO>> buffers;
    buffers.push_back(std::make_shared<FBO>(size.width, size.height, FBOTypeDepthBufferRGBA8NoMipmaps,
                                            frameCase.antiAliasing ? kAntiAliasingSamples : 0));
    for (int buffer = 1; buffer < 3; ++buffer) {
        buffers.push_back(std::make_shared<FBO>(size.width, size.height, FBOTypeDepthBufferRGBA8NoMipmaps, 0));
    }
    std::map<std::string, float> tracks;
    for (const std::unique_ptr<Effects::PostProc>& effect : gl().effects) {
        for (const Effects::PostProcTrack& track : Effects::postproc_tracks(*effect)) {
            tracks[track.name] = track.defaultValue;
        }
    }
    for (size_t place = 0; place < frameCase.effects.size(); ++place) {
        tracks["pp" + gl().effects[frameCase.effects[place]]->name()] = static_cast<float>(place);
    }

    FrameRequest request;
    if (frameCase.scene) {
        request.scenes = kFirstScene;
    }
    if (frameCase.overlay) {
        request.overlay = 0;
    }
    request.drawScene = drawScene;
    request.track = [&tracks](const std::string& name) { return tracks.at(name); };
    request.beats = [] { return 4.0; };
    FrameComposer composer;
    const CompositionTargets targets{buffers, gl().effects, size.width, size.height, {0, 0, size.width, size.height}};
    const std::string name = frameCase.name + (frameCase.antiAliasing ? "/aa/" : "/no_aa/") + sizeName(size);
    runFrames(state, name, size, [&] {
        composer.compose(targets, request);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    });
}

std::vector<Case> cases() {
    std::vector<Case> list;
    for (const bool antiAliasing : {true, false}) {
        list.push_back({"empty", false, false, {}, antiAliasing});
        list.push_back({"scene", true, false, {}, antiAliasing});
        list.push_back({"scene_overlay", true, true, {}, antiAliasing});
        std::vector<size_t> all;
        for (size_t effect = 0; effect < gl().effects.size(); ++effect) {
            list.push_back({gl().effects[effect]->name(), false, false, {effect}, antiAliasing});
            all.push_back(effect);
        }
        list.push_back({"chain", false, false, all, antiAliasing});
    }
    return list;
}

void registerCases() {
    for (const Size& size : kSizes) {
        benchmark::RegisterBenchmark(("floor/" + sizeName(size)).c_str(), floorCase, size)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);
        for (const Case& frameCase : cases()) {
            const std::string name =
                frameCase.name + (frameCase.antiAliasing ? "/aa/" : "/no_aa/") + sizeName(size);
            // The chain takes several frames too, not just one of a few hundred milliseconds.
            const double minTime = frameCase.effects.size() > 1 ? 2.0 : 0.3;
            benchmark::RegisterBenchmark(name.c_str(), compositionCase, frameCase, size)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(minTime);
        }
    }
}

// The closing table: every case as a ratio to the floor, and the chain against the sum of the
// effects alone.
void printSummary() {
    std::printf("\n%-34s %10s %9s\n", "case", "ms/frame", "x floor");
    for (const Size& size : kSizes) {
        const auto floor = results().find("floor/" + sizeName(size));
        if (floor == results().end()) {
            continue;
        }
        for (const auto& [name, ms] : results()) {
            if (name.ends_with(sizeName(size))) {
                std::printf("%-34s %10.2f %9.2f\n", name.c_str(), ms, ms / floor->second);
            }
        }
        for (const char* mode : {"/aa/", "/no_aa/"}) {
            double sum = 0.0;
            for (const std::unique_ptr<Effects::PostProc>& effect : gl().effects) {
                const auto alone = results().find(effect->name() + mode + sizeName(size));
                sum += alone != results().end() ? alone->second : 0.0;
            }
            const auto chain = results().find("chain" + std::string(mode) + sizeName(size));
            if (chain != results().end()) {
                std::printf("chain%s%s: %.2f ms, the effects alone add up to %.2f ms\n", mode,
                            sizeName(size).c_str(), chain->second, sum);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!makeContext()) {
        return 1;
    }
    registerCases();
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    benchmark::Shutdown();
    return 0;
}
