/*
 * Redraws a progress screen from inside the data layer's loading calls. The pump is the centre: it
 * checks for Escape, limits the redraw rate, computes the progress, sets a letterboxed viewport,
 * hands over to the configured screen and swaps buffers. Size, timing, counter and GL resources
 * live in one shared state, which install_loading_screens fills before it registers the pump. The
 * loader image sits in a slot of that state that may be empty, and programs are built when a
 * screen first needs them.
 */
#include "util/loading_screen/loading_screens.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <numeric>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "brumsystem.h"
#include "platform/clock/clock.h"
#include "platform/window/window.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/easydraw/custom_mesh.h"
#include "util/easydraw/easydraw.h"
#include "util/letterbox.h"
#include "util/loading_screen/ascii_loading_screen.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"
#include "util/shaderprogram/vertex_attrib.h"
#include "util/texture/texture.h"

namespace {

constexpr int32_t kCyclingCount = 500;
constexpr uint64_t kRedrawIntervalMs = 16;

struct ScreenState {
    int32_t width = 0;
    int32_t height = 1;
    float aspect = 1.0f;
    uint64_t nextRedraw = 0;
    int32_t counter = 0;
    bool drawing = false;
    std::shared_ptr<Texture> texture;
    std::unique_ptr<ShaderProgram> barProgram;
    std::unique_ptr<ShaderProgram> barTextureProgram;
    std::unique_ptr<ShaderProgram> ringProgram;
    std::unique_ptr<CustomMesh> barMesh;
};

ScreenState& state() {
    static ScreenState screens;
    return screens;
}

glm::mat4 unitSquareProjection() { return glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f); }

// Draws the image first and the bar over it, both in unit-square coordinates. An empty texture
// slot skips only the image, so the bar shows before the image is loaded and after it is released.
void drawBarScreen(float fade, int32_t viewportWidth, int32_t viewportHeight, const LoadingProgress& progress) {
    ScreenState& screens = state();
    const SystemConfig& config = *getSystemGlobals().config;
    // A clear is not confined to the viewport, so the letterbox bars are cleared as well.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    const float brightness = loading_bar_brightness(progress, fade);
    if (screens.texture) {
        if (!screens.barTextureProgram) {
            screens.barTextureProgram = std::make_unique<ShaderProgram>(MakeTexture2DColorConstructor("ProgressBarTexture"));
        }
        screens.barTextureProgram->Bind();
        screens.barTextureProgram->SetUniform4f("Color", brightness, brightness, brightness, brightness);
        screens.barTextureProgram->SetUniformMat4("ProjectionMatrix", unitSquareProjection());
        screens.barTextureProgram->SetUniformInt("Texture", 0);
        screens.texture->draw_fitted(0.1f, 0.1f + config.loaderImageOffsetY, 0.8f, 0.8f,
                                     static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight));
    }

    // Program and mesh are made together, so testing the program is enough for both.
    if (!screens.barProgram) {
        screens.barProgram = std::make_unique<ShaderProgram>(MakeColor2DConstructor("ProgressBar"));
        screens.barMesh = std::make_unique<CustomMesh>();
    }
    screens.barProgram->Bind();
    // The bar is a quarter dimmer than the image: 0.75 grey at full brightness.
    const float bar = 0.75f * brightness;
    screens.barProgram->SetUniform4f("Color", bar, bar, bar, bar);
    screens.barProgram->SetUniformMat4("ProjectionMatrix", unitSquareProjection());

    float corners[40];
    loading_bar_corners(progress, config.progressBarOffsetY, screens.aspect, corners);
    // The corners already come in drawing order, so the indices simply run from 0 to 19; GL_QUADS
    // takes four at a time, which makes five quads.
    std::array<uint32_t, 20> indices{};
    std::iota(indices.begin(), indices.end(), 0u);
    screens.barMesh->set_attribute(VertexAttribPosition, 2, 40, corners, 0);
    screens.barMesh->set_indices(static_cast<uint32_t>(indices.size()), indices.data());
    screens.barMesh->draw(GL_QUADS);
}

std::shared_ptr<ShaderConstructor> make_circles_loading_screen_shader() {
    return std::make_shared<ShaderConstructor>("CirclesLoadingScreenShader", 420);
}

// Unlike the bar screen, this one applies the fade at any progress, not only in the second half.
// Blending is additive, weighted by the source alpha.
void drawCirclesScreen(float fade, const LoadingProgress& progress) {
    ScreenState& screens = state();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    if (!screens.ringProgram) {
        const std::shared_ptr<ShaderConstructor> constructor = make_circles_loading_screen_shader();
        const auto add = [&](ShaderPieceType type, const std::string& text) {
            constructor->AddPiece(type, ShaderPieceKind::Inline, text);
        };
        add(VertexGlobals, "uniform mat4 ProjectionMatrix;");
        add(VertexGlobals, "out vec2 FragPosition;");
        add(VertexGlobals, "layout (location = " + std::to_string(VertexAttribPosition) + ") in vec2 Position;");
        add(VertexBody, "\tFragPosition = Position;");
        add(VertexBody, "\tgl_Position = ProjectionMatrix * vec4( Position, 0.0, 1.0 );");
        add(FragmentGlobals, "uniform vec4 Color;");
        add(FragmentGlobals, "uniform float Progress;");
        add(FragmentGlobals, "out vec4 FragColor;");
        add(FragmentGlobals, "in vec2 FragPosition;");
        add(FragmentBody, "float intensity = 0.0;");
        // The glow is centred on (0.1, 0.1) near the lower left corner. Subtracting half of
        // Progress moves the brightest point out to a ring of that radius, and the quotient falls
        // off with the distance from it. Inside the ring the distance is negative, so the
        // intensity is too and the middle stays dark. With Progress at 0.07 the radius is 0.035,
        // and a point 0.1 from the centre gets 0.07 / (0.065 x 1.8), about 0.6.
        add(FragmentBody, "float distance = sqrt( pow( 0.1 - FragPosition.x, 2 ) + pow( 0.1 - FragPosition.y, 2 ) );");
        add(FragmentBody, "distance -= Progress * 0.5;");
        add(FragmentBody, "intensity += Progress / ( distance * 1.8 );");
        add(FragmentBody, "\tFragColor = Color * intensity;");
        screens.ringProgram = std::make_unique<ShaderProgram>(constructor);
    }
    screens.ringProgram->Bind();
    screens.ringProgram->SetUniform4f("Color", fade, fade, fade, fade);
    // Grows from 0 to 0.07 as loading completes; a count of 0 gives 0 instead of a division by
    // zero.
    const float ring = progress.count == 0 ? 0.0f : 0.07f * static_cast<float>(progress.counter) / static_cast<float>(progress.count);
    screens.ringProgram->SetUniformFloat("Progress", ring);
    screens.ringProgram->SetUniformMat4("ProjectionMatrix", unitSquareProjection());
    draw_fullscreen_quad();
}

// Takes queued messages without acting on them here and stops after the first Paint, so anything
// behind it waits for a later drawing.
void drainMessagesUntilPaint() {
    platform::Message message;
    while (platform::peek_message(message)) {
        if (message.type == platform::MessageType::Paint) {
            break;
        }
    }
}

// Runs inside file loads, so it must return quickly and cope with being called again from its own
// drawing. Once g_loadingDone is set it does nothing, not even the Escape check.
void pump(float fade, bool force) {
    if (g_loadingDone) {
        return;
    }
    // Comes before the rate limit, so Escape is noticed on calls that draw nothing too.
    if (platform::escape_pressed_async()) {
        LogVerbose("  VK_ESCAPE caught at {}:{}", __FILE__, __LINE__);
        std::exit(1);
    }
    ScreenState& screens = state();
    const uint64_t now = platform::milliseconds_since_boot();
    if (!force && now < screens.nextRedraw) {
        return;
    }
    // A drawing at 1000 ms blocks unforced ones until 1016 ms. Force skips this wait but not the
    // guard against nested drawings below.
    screens.nextRedraw = now + kRedrawIntervalMs;
    // Building a screen's resources loads files, which calls the pump again: one drawing at a time.
    if (screens.drawing) {
        return;
    }
    screens.drawing = true;
    drainMessagesUntilPaint();

    const std::vector<DataFileEntry>& entries = DataFile::entries();
    const auto used = std::count_if(entries.begin(), entries.end(), [](const DataFileEntry& entry) { return entry.used; });
    const LoadingProgress progress = next_loading_progress(g_dataFileMode, screens.counter,
                                                           static_cast<int32_t>(entries.size()), static_cast<int32_t>(used));
    // Stored for the next call, which continues the cycle from here; the counter therefore
    // advances per drawing, not per file.
    screens.counter = progress.counter;

    const Letterbox view = fit_letterbox(screens.width, screens.height, screens.aspect);
    glViewport(view.x, view.y, view.width, view.height);

    const SystemConfig& config = *getSystemGlobals().config;
    switch (config.loadingScreenKind) {
    case 0: drawBarScreen(fade, view.width, view.height, progress); break;
    case 1: draw_loading_screen_ascii(view.width, view.height, progress.counter, progress.count); break;
    case 2: drawCirclesScreen(fade, progress); break;
    default: ExitMsg(__FILE__, __LINE__, "Unknown loading screen");
    }
    platform::swap_buffers(config.hdc);
    screens.drawing = false;
}

}  // namespace

// In mode 1 the previous counter is ignored and the result may have a count of 0 when nothing is
// packed, which the screens have to handle. In other modes the counter wraps: 499 is followed by
// 0.
LoadingProgress next_loading_progress(int32_t dataFileMode, int32_t previousCounter, int32_t packedEntries,
                                      int32_t usedEntries) noexcept {
    if (dataFileMode == 1) {
        return {usedEntries, packedEntries};
    }
    return {(previousCounter + 1) % kCyclingCount, kCyclingCount};
}

// The half is an integer division: with a count of 500 the counters 0 to 250 give full brightness
// and 251 to 499 the fade. A count and counter of 0 give full brightness.
float loading_bar_brightness(const LoadingProgress& progress, float fade) noexcept {
    return progress.counter <= progress.count / 2 ? 1.0f : fade;
}

void loading_bar_corners(const LoadingProgress& progress, float offsetY, float aspect, float corners[40]) noexcept {
    const float bottom = offsetY + 0.30f;
    const float top = offsetY + 0.32f;
    // Scaling by the aspect makes horizontal lines as thick in pixels as the vertical ones, which
    // are 0.002 wide. At 1500 x 1000 the aspect of 1.5 gives 0.003, and both come to 3 pixels.
    const float thickness = aspect * 0.002f;
    // Runs from the left line at 0.28 to the right one at 0.72: half way gives 0.5, and a count of
    // 0 gives a fill of no width.
    const float fill =
        progress.count == 0 ? 0.28f
                            : 0.28f + 0.44f * static_cast<float>(progress.counter) / static_cast<float>(progress.count);
    // Four corners per row, in order around each quad. The upper and lower lines grow inward, the
    // left and right ones outward, so the full fill just meets the right line.
    const float values[40] = {
        0.28f, top,    0.72f,  top,    0.72f,  top - thickness,    0.28f, top - thickness,     // upper line
        0.28f, bottom, 0.72f,  bottom, 0.72f,  bottom + thickness, 0.28f, bottom + thickness,  // lower line
        0.28f, top,    0.278f, top,    0.278f, bottom,             0.28f, bottom,              // left line
        0.72f, top,    0.722f, top,    0.722f, bottom,             0.72f, bottom,              // right line
        0.28f, top,    fill,   top,    fill,   bottom,             0.28f, bottom,              // fill
    };
    std::copy(std::begin(values), std::end(values), corners);
}

// The size is stored before the pump is registered, so the first call already finds it.
void install_loading_screens(int32_t width, int32_t height, float aspect) {
    ScreenState& screens = state();
    screens.width = width;
    screens.height = height == 0 ? 1 : height;
    screens.aspect = aspect;
    set_loading_screen_pump(&pump);
}

void load_loading_screen_texture(const std::string& loaderImage) {
    ScreenState& screens = state();
    if (loaderImage.empty()) {
        screens.texture = std::make_shared<Texture>();
        return;
    }
    // The slot changes only after the texture is built, so a pump call during this load still
    // draws with the former contents.
    screens.texture = std::make_shared<Texture>(loaderImage, true, false, GL_LINEAR, GL_LINEAR);
}

void release_loading_screen_texture() { state().texture.reset(); }
