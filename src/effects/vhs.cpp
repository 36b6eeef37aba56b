/*
 * Builds one program from a static description of three parameters and, on apply, binds it and
 * uploads them with the projection.
 */
#include "effects/vhs.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

const PostProcDescription& VHS::description() {
    static const PostProcDescription kDescription{
        "VHS", "data/effects/postproc/vhs/vhs.vert", "data/effects/postproc/vhs/vhs.frag",
        {{"Alpha", 0.5f}, {"Time", 0.0f}, {"BandOn", 0.0f}}};
    return kDescription;
}

VHS::VHS() : PostProc(description()), program_(build_postproc_program(description())) {}

VHS::~VHS() = default;

void VHS::apply(int32_t /*width*/, int32_t /*height*/, double /*beats*/) {
    program_->Bind();
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
    program_->SetUniformFloat("Alpha", param(0));
    // iTime comes from the Time parameter and not from the beats argument, so it changes only when
    // that parameter does.
    program_->SetUniformFloat("iTime", param(1));
    program_->SetUniformFloat("BandOn", param(2));
}

}  // namespace Effects
