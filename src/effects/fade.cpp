/*
 * Converts one signed parameter into the two-component colour uniform of its shader program, which
 * is built from the same description as the base class.
 */
#include "effects/fade.h"

#include "effects/postproc_uniforms.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

const PostProcDescription& Fade::description() {
    // The default of 0 sits between white and black, so it asks for no fade.
    static const PostProcDescription kDescription{
        "Fade", "data/effects/postproc/fade/fade.vert", "data/effects/postproc/fade/fade.frag",
        {{"Value", 0.0f}}};
    return kDescription;
}

Fade::Fade() : PostProc(description()), program_(build_postproc_program(description())) {}

Fade::~Fade() = default;

void Fade::apply(int32_t /*width*/, int32_t /*height*/, double /*beats*/) {
    program_->Bind();
    const glm::vec2 color = fade_color(param(0));
    program_->SetUniform2f("color", color.x, color.y);
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
}

}  // namespace Effects
