/*
 * Paints the progress bar into the ASCII engine's cells, renders the engine into an off-screen
 * frame buffer and draws that texture over the current viewport. The engine, frame buffer and
 * shader program are each built when a drawing first needs them and shared by later drawings. All
 * of it needs a current GL context.
 */
#include "util/loading_screen/ascii_loading_screen.h"

#include <algorithm>
#include <memory>

#include <GL/glew.h>
#include <glm/ext/matrix_clip_space.hpp>

#include "util/ascii/asciiengine.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"

namespace {

constexpr uint8_t kLightShade = 0xB0;
constexpr int32_t kBarTopRow = 44;

// The screen's resources, made on first use and kept for the run. They are never destroyed:
// static destructors run after the GL context is gone.
struct AsciiScreen {
    std::unique_ptr<AsciiEngine> engine;
    std::unique_ptr<FBO> frameBuffer;
    std::unique_ptr<ShaderProgram> program;
};

AsciiScreen& screen() {
    static AsciiScreen* const resources = new AsciiScreen();
    return *resources;
}

}  // namespace

// The height is raised to 1 for the ratio alone, to avoid dividing by 0. A 1920 x 1080 area is
// wider than 4:3 and gives 1440 x 1080 at x = 240.
Letterbox ascii_loading_viewport(int32_t width, int32_t height) noexcept {
    Letterbox viewport;
    constexpr float kFourThirds = 4.0f / 3.0f;
    const float h = static_cast<float>(std::max(height, 1));
    if (static_cast<float>(width) / h > kFourThirds) {
        viewport.width = static_cast<int32_t>(h * kFourThirds);
        viewport.height = height;
    } else {
        viewport.width = width;
        viewport.height = static_cast<int32_t>(static_cast<float>(width) * 0.75f);
    }
    viewport.x = (width - viewport.width) / 2;
    viewport.y = (height - viewport.height) / 2;
    return viewport;
}

void paint_ascii_loading_bar(AsciiCells& cells, int32_t counter, int32_t count) noexcept {
    int64_t length = 1;
    if (count != 0) {
        // The 64-bit product cannot overflow for large counters, and the division truncates: 250
        // of 500 gives 1 + 750 / 500 = 2 cells, and 500 of 500 gives 4.
        length = 1 + 3 * static_cast<int64_t>(counter) / count;
    }
    // Bounds the length to the row, also for a counter outside 0 to count; a length of 0 paints
    // nothing.
    length = std::clamp<int64_t>(length, 0, kAsciiColumns);
    for (int32_t column = 0; column < length; ++column) {
        for (int32_t shade = 0; shade < 3; ++shade) {
            cells.set(column, kBarTopRow + shade, static_cast<uint8_t>(kLightShade + shade), 15, 0);
        }
    }
}

void draw_loading_screen_ascii(int32_t viewportWidth, int32_t viewportHeight, int32_t counter, int32_t count) {
    AsciiScreen& resources = screen();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!resources.engine) {
        resources.engine = std::make_unique<AsciiEngine>();
    }
    AsciiEngine& engine = *resources.engine;
    const Letterbox viewport = ascii_loading_viewport(viewportWidth, viewportHeight);
    engine.viewportX = viewport.x;
    engine.viewportY = viewport.y;
    engine.viewportWidth = viewport.width;
    engine.viewportHeight = viewport.height;
    paint_ascii_loading_bar(engine, counter, count);

    // Takes its size from the first call and keeps it, so callers should pass the same viewport
    // size each time.
    if (!resources.frameBuffer) {
        resources.frameBuffer =
            std::make_unique<FBO>(viewportWidth, viewportHeight, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    }
    resources.frameBuffer->bind(true);
    engine.render(true);
    resources.frameBuffer->unbind();

    if (!resources.program) {
        resources.program = std::make_unique<ShaderProgram>(MakeTexture2DConstructor("SceneManager"));
    }
    resources.program->Bind();
    // Maps the unit square to the whole viewport, so the rectangle below covers it exactly.
    resources.program->SetUniformMat4("ProjectionMatrix", glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f));
    resources.program->SetUniformInt("Texture", 0);
    // The depth group includes the depth-test switch, so the pop gives the caller back its setting
    // after the rectangle is drawn regardless of depth.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    resources.frameBuffer->bind_texture(0);
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    glPopAttrib();
}
