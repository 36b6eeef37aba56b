/*
 * Loads the uniforms for one blur pass into its own shader program; the base class and the program
 * are both set up from the single description.
 */
#include "effects/blur.h"

#include "effects/postproc_uniforms.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

const PostProcDescription& Blur::description() {
    static const PostProcDescription kDescription{
        "Blur", "data/effects/postproc/blur/blur.vert", "data/effects/postproc/blur/blur.frag",
        {{"Scale", 2.5f}, {"Iterations", 3.0f}}};
    return kDescription;
}

Blur::Blur() : PostProc(description()), program_(build_postproc_program(description())) {}

Blur::~Blur() = default;

void Blur::apply(int32_t /*width*/, int32_t /*height*/, double /*beats*/) {
    program_->Bind();
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
    // The indices follow the parameter list in description(): 0 is Scale, 1 is Iterations.
    program_->SetUniformFloat("Scale", blur_scale(param(0)));
    program_->SetUniformFloat("Iterations", param(1));
}

}  // namespace Effects
