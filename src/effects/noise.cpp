/*
 * Binds the noise program and sets its two parameters for a post-processing pass, without drawing.
 */
#include "effects/noise.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

const PostProcDescription& Noise::description() {
    static const PostProcDescription kDescription{
        "Noise", "data/effects/postproc/noise/noise.vert", "data/effects/postproc/noise/noise.frag",
        {{"Alpha", 0.5f}, {"Time", 0.0f}}};
    return kDescription;
}

Noise::Noise() : PostProc(description()), program_(build_postproc_program(description())) {}

Noise::~Noise() = default;

// The beat is ignored: movement comes only from param(1), the second entry of the description, so
// that order must stay.
void Noise::apply(int32_t /*width*/, int32_t /*height*/, double /*beats*/) {
    program_->Bind();
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
    program_->SetUniformFloat("Alpha", param(0));
    program_->SetUniformFloat("Time", param(1));
}

}  // namespace Effects
