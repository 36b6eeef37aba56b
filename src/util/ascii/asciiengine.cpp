/*
 * Packs the cell planes into an 80 x 50 integer texture, then draws one rectangle with a shader
 * program that gets this texture and the glyph chart. All engines draw into one frame buffer, so a
 * picture stays there only until the next engine renders. The instance count decides when the
 * global reference to that buffer is dropped, and each engine also holds its own reference.
 */
#include "util/ascii/asciiengine.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/ext/matrix_clip_space.hpp>

#include "util/ascii/ascii_chart.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo.h"
#include "util/log/exit_msg.h"
#include "util/shaderprogram/shaderprogram.h"

int32_t ascii_engine_instances = 0;
std::shared_ptr<FBO> asciiSharedFbo;

std::vector<uint8_t> asciiFrameTexels(const AsciiCells& cells) {
    std::vector<uint8_t> texels;
    asciiFrameTexels(cells, texels);
    return texels;
}

void asciiFrameTexels(const AsciiCells& cells, std::vector<uint8_t>& texels) {
    texels.resize(kAsciiCellCount * 4);
    for (int32_t y = 0; y < kAsciiRows; ++y) {
        for (int32_t x = 0; x < kAsciiColumns; ++x) {
            const size_t cell = AsciiCells::index(x, y);
            // Texture rows run bottom to top in OpenGL, so the rows are flipped: cell (3, 0) has
            // index 3 but goes to texel 49 * 80 + 3 = 3923, byte 15692.
            const size_t texel = AsciiCells::index(x, kAsciiRows - 1 - y) * 4;
            texels[texel] = cells.chars[cell];
            texels[texel + 1] = cells.foreground[cell];
            texels[texel + 2] = cells.background[cell];
            texels[texel + 3] = 0;
        }
    }
}

AsciiEngine::AsciiEngine() {
    // Counted before setUp, so the catch block and the destructor each undo exactly one increment.
    ++ascii_engine_instances;
    try {
        setUp();
    } catch (...) {
        // The destructor does not run for a half-built engine: give its count back here.
        if (--ascii_engine_instances == 0) {
            asciiSharedFbo.reset();
        }
        throw;
    }
}

void AsciiEngine::setUp() {
    if (!chartTexture.load_from_memory("asciichart.png", asciiChartPng, false, false, GL_NEAREST, GL_NEAREST)) {
        throw std::runtime_error("Failed to load ASCII chart texture!");
    }

    frameTexture.name = "ascii_frame";
    frameTexture._width = kAsciiColumns;
    frameTexture._height = kAsciiRows;
    frameTexture._bpp = 32;
    // An integer format hands the shader the exact bytes 0 to 255 instead of fractions. Such
    // textures cannot be filtered linearly, hence GL_NEAREST below.
    frameTexture._format = GL_RGBA_INTEGER;
    frameTexture._internal_format = GL_RGBA8UI;
    frameTexture._mipmaps = false;
    frameTexture._wrap_mode = GL_CLAMP_TO_EDGE;
    frameTexture._min_filter = GL_NEAREST;
    frameTexture._mag_filter = GL_NEAREST;
    frameTexture.create();

    if (!asciiSharedFbo) {
        asciiSharedFbo = std::make_shared<FBO>(kAsciiFrameWidth, kAsciiFrameHeight, FBOTypeDepthBufferRGBA8, 0);
    }
    fbo = asciiSharedFbo;

    clear();
    program = std::make_unique<ShaderProgram>(kVertexShader, kFragmentShader);
}

AsciiEngine::~AsciiEngine() {
    --ascii_engine_instances;
    if (ascii_engine_instances < 0) {
        ExitMsg(__FILE__, __LINE__, "Negative ascii_engine_instances: {}", ascii_engine_instances);
    }
    // The member fbo still holds a reference here, so the buffer itself goes only when the members
    // are destroyed.
    if (ascii_engine_instances == 0) {
        asciiSharedFbo.reset();
    }
    // The program, this engine's frame-buffer reference and the textures go with the members.
}

void AsciiEngine::render(bool toScreen) {
    fbo->bind(true);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_MULTISAMPLE);
    glEnable(GL_BLEND);
    // Source and target are added, so black adds nothing. The blending also applies to the copy at
    // the end: black parts of the picture let the existing screen show through.
    glBlendFunc(GL_ONE, GL_ONE);
    glViewport(0, 0, kAsciiFrameWidth, kAsciiFrameHeight);

    asciiFrameTexels(*this, frameTexels_);
    frameTexture.upload(frameTexels_);

    const glm::mat4 unitSquare = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    program->Bind();
    program->SetUniformMat4("ProjectionMatrix", unitSquare);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, chartTexture._texture_id);
    program->SetUniformInt("Texture", 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, frameTexture._texture_id);
    program->SetUniformInt("u_AsciiFrame", 1);
    // Unit 0 is made active again so that a later bind does not replace the frame texture on unit
    // 1.
    glActiveTexture(GL_TEXTURE0);
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);

    // The buffer must be unbound before it is read as a texture below.
    fbo->unbind();

    if (toScreen) {
        BindTextureDefaultShader();
        glViewport(viewportX, viewportY, viewportWidth, viewportHeight);
        // Saves only the depth state; the viewport set above stays changed after glPopAttrib.
        glPushAttrib(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glActiveTexture(GL_TEXTURE0);
        fbo->bind_texture(0);
        draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
        glPopAttrib();
    }
}
