/*
 * Builds one program from a static description of seven parameters; apply binds it and sends the
 * projection, then groups the parameters into pairs and one single value for the uniforms.
 */
#include "effects/subdiv.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

const PostProcDescription& Subdiv::description() {
    // Positions matter: apply takes NX and NY as 0 and 1, and Rot as 4, so a new entry in the
    // middle shifts every later index.
    static const PostProcDescription kDescription{
        "Subdiv", "data/effects/postproc/subdiv/subdiv.vert", "data/effects/postproc/subdiv/subdiv.frag",
        {{"NX", 2.0f}, {"NY", 2.0f}, {"OffX", 0.0f}, {"OffY", 0.0f}, {"Rot", 0.0f}, {"RotX", 0.5f}, {"RotY", 0.5f}}};
    return kDescription;
}

Subdiv::Subdiv() : PostProc(description()), program_(build_postproc_program(description())) {}

Subdiv::~Subdiv() = default;

void Subdiv::apply(int32_t /*width*/, int32_t /*height*/, double /*beats*/) {
    program_->Bind();
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
    program_->SetUniform2f("N", param(0), param(1));
    program_->SetUniform2f("Off", param(2), param(3));
    program_->SetUniformFloat("Rot", param(4));
    program_->SetUniform2f("RotOff", param(5), param(6));
}

}  // namespace Effects
