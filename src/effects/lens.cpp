/*
 * Feeds the lens flare shader its settings for one post-processing pass. The description lists the
 * parameters, the constructor builds the program from it, and apply binds the program and sets the
 * uniforms, leaving the drawing to its caller.
 */
#include "effects/lens.h"

#include "effects/postproc_uniforms.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

// apply reads these by position, so the order must stay: 0 to 2 make the colour, 3 and 4 the
// position, 5 to 10 the strengths and sizes.
const PostProcDescription& Lens::description() {
    static const PostProcDescription kDescription{
        "Lens", "data/effects/postproc/lens/lens.vert", "data/effects/postproc/lens/lens.frag",
        {{"H", 0.89f}, {"S", 0.29f}, {"L", 0.8f}, {"X", 0.25f}, {"Y", 0.25f}, {"Intensity", 1.0f}, {"SunSize", 1.0f}, {"FlareStr", 1.0f}, {"AnIntensity", 1.0f}, {"AnStretch", 1.0f}, {"AnBright", 1.0f}}};
    return kDescription;
}

Lens::Lens() : PostProc(description()), program_(build_postproc_program(description())) {}

Lens::~Lens() = default;

void Lens::apply(int32_t width, int32_t height, double /*beats*/) {
    program_->Bind();
    program_->SetUniformVec3("u_SunColor", lens_sun_color(param(0), param(1), param(2)));
    program_->SetUniform2f("u_SunPos", param(3), param(4));
    program_->SetUniformFloat("u_Intensity", param(5));
    program_->SetUniformFloat("u_SunSize", param(6));
    program_->SetUniformFloat("u_FlareStrength", param(7));
    program_->SetUniformFloat("u_AnFlareIntensity", param(8));
    program_->SetUniformFloat("u_AnFlareStretch", param(9));
    program_->SetUniformFloat("u_AnFlareBrightness", param(10));
    // Worked out on every call, so a changed target size takes effect at once.
    program_->SetUniformFloat("u_Aspect", lens_aspect(width, height));
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
}

}  // namespace Effects
