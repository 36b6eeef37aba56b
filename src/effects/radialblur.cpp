/*
 * Draws a texture over the unit square with one of two programs that share a vertex shader, chosen
 * by the iterations flag. The inputs are public fields that render reads at each call, so they
 * must be set before it.
 */
#include "effects/radialblur.h"

#include <stdexcept>

#include <GL/glew.h>

#include "effects/postproc_uniforms.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace Effects {

RadialBlur::RadialBlur()
    : originProgram_(std::make_unique<ShaderProgram>(kVertexFile, kOriginFragmentFile)),
      iterationsProgram_(std::make_unique<ShaderProgram>(kVertexFile, kIterationsFragmentFile)) {}

RadialBlur::~RadialBlur() = default;

// This turns the mode on but never off; going back to the origin program means clearing
// iterationsMode directly.
void RadialBlur::setIterations(uint32_t n) {
    iterationsMode = true;
    params.w = static_cast<float>(n);
}

const ShaderProgram& RadialBlur::activeProgram() const noexcept {
    return iterationsMode ? *iterationsProgram_ : *originProgram_;
}

void RadialBlur::render(double /*beats*/) {
    // Tested before any GL state changes, so a throw leaves blending and depth testing as they
    // were.
    if (!texture) {
        throw std::runtime_error("Trying to radialblur without setting texture");
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);

    static const glm::mat4 projection = unit_square_projection();
    // The same choice as in activeProgram; the two must stay in step.
    ShaderProgram& program = iterationsMode ? *iterationsProgram_ : *originProgram_;
    program.Bind();
    program.SetUniformMat4("ProjectionMatrix", projection);
    program.SetUniformVec4("RadialBlurParams", params);
    program.SetUniformInt("Texture", 0);
    program.SetUniformVec4("color", colour);
    Texture::draw_unit_square(*texture);
}

}  // namespace Effects
