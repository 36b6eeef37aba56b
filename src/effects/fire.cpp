/*
 * Runs a flame simulation that feeds on its own last image. Each renderFlames call reads the
 * newest of two float buffers, flips the index and draws into the other, so flameImage must be
 * asked again after every pass. render does one such pass and then draws the result, tinted, with
 * a second program that every Fire shares.
 */
#include "effects/fire.h"

#include <string>

#include <GL/glew.h>

#include "effects/postproc_uniforms.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"
#include "util/texture/texture.h"

namespace Effects {

std::optional<FirePreset> fire_preset(int32_t mode) {
    switch (mode) {
        case 0:
        case 4:
            return FirePreset{{0.0015f, 0.004f}, {0.0005f, 0.003f}, 3.0f, 1.05f};
        case 1:
            return FirePreset{{0.0015f, 0.0015f}, {0.0002f, 0.0025f}, 4.0f, 3.005f};
        case 2:
            return FirePreset{{0.0015f, 0.004f}, {0.0005f, 0.003f}, 4.0f, 1.05f};
        case 3:
            return FirePreset{{0.0015f, 0.004f}, {0.0002f, 0.0025f}, 4.0f, 3.05f};
        default:
            return std::nullopt;
    }
}

Fire::Fire(int32_t mode, int32_t bufferSize)
    : program_(std::make_unique<ShaderProgram>(kVertexFile, kFragmentFile)),
      sparkTexture_(std::make_unique<Texture>(kSparkFile, false, true, GL_LINEAR, GL_LINEAR)),
      flameBuffers_{std::make_unique<FBO>(bufferSize, bufferSize, FBOTypeDepthBufferRGBA32F, 0),
                    std::make_unique<FBO>(bufferSize, bufferSize, FBOTypeDepthBufferRGBA32F, 0)},
      mode_(mode) {
    // A new texture's content is undefined on some drivers: start both buffers cold.
    std::array<GLfloat, 4> clearColour{};
    // The clear colour is global GL state, so it is saved here and put back once both buffers have
    // been started at zero.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour.data());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (const std::unique_ptr<FBO>& buffer : flameBuffers_) {
        buffer->bind(true);
        buffer->unbind();
    }
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
}

Fire::~Fire() = default;

const std::shared_ptr<Texture>& Fire::flameImage() const { return currentFlameBuffer()._textures.at(0); }

void Fire::renderFlames(double beats) {
    // With blending on, the alpha written by the program would be mixed with the target's old
    // content instead of being stored as it is.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Taken before the flip, since both names come from the same index: with index 0 this pass
    // reads buffer 0 and writes buffer 1, and the next does the reverse. Sampling a texture while
    // drawing into it is undefined in OpenGL.
    const FBO& previous = currentFlameBuffer();
    currentBuffer_ = 1 - currentBuffer_;
    FBO& next = currentFlameBuffer();
    next.bind(false);

    static const glm::mat4 projection = unit_square_projection();
    program_->Bind();
    program_->SetUniformFloat("time", static_cast<float>(beats));
    program_->SetUniformFloat("image_factor", imageFactor);
    program_->SetUniformFloat("image_shinethrough", imageShineThrough);
    // These numbers are texture units and must match the glActiveTexture calls below: the image on
    // unit 1, the spark on unit 2.
    program_->SetUniformInt("texPrevious", 0);
    program_->SetUniformInt("texImage", 1);
    program_->SetUniformInt("texSpark", 2);
    program_->SetUniformMat4("ProjectionMatrix", projection);
    program_->SetUniformInt("mode", mode_);
    // A mode without a preset leaves these four uniforms untouched.
    if (const std::optional<FirePreset> preset = fire_preset(mode_)) {
        program_->SetUniform2f("offset", preset->offset.x, preset->offset.y);
        program_->SetUniform2f("flicker", preset->flicker.x, preset->flicker.y);
        program_->SetUniformFloat("size", preset->size);
        program_->SetUniformFloat("samples_multiplier", preset->samplesMultiplier);
    }

    if (imageTexture) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(imageTexture->_tex_target, imageTexture->_texture_id);
    }
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(sparkTexture_->_tex_target, sparkTexture_->_texture_id);
    Texture::draw_unit_square(*previous._textures.at(0));

    next.unbind();
    glEnable(GL_DEPTH_TEST);
}

void Fire::render(double beats) {
    renderFlames(beats);
    // Created at the first render, so that call needs a current GL context. Because the program is
    // shared, the colour is set again on each call.
    static ShaderProgram program(MakeTexture2DColorConstructor("EffectsFire"));
    static const glm::mat4 projection = unit_square_projection();
    program.Bind();
    program.SetUniformMat4("ProjectionMatrix", projection);
    program.SetUniformVec4("Color", colour);
    program.SetUniformInt("Texture", 0);
    Texture::draw_unit_square(*flameImage());
}

}  // namespace Effects
