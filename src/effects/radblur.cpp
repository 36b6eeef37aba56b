/*
 * Builds one program from a static description of four parameters, then on apply binds it and
 * uploads the projection and those parameters.
 */
#include "effects/radblur.h"

#include <GL/glew.h>

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

const PostProcDescription& Radblur::description() {
    // apply reads these by position, param(0) to param(3), so a reordering here needs the same
    // change there.
    static const PostProcDescription kDescription{
        "Radblur", "data/effects/postproc/radblur/radblur.vert", "data/effects/postproc/radblur/radblur.frag",
        {{"CntrX", 0.5f}, {"CntrY", 0.5f}, {"Step", 0.9f}, {"Strength", 1.0f}}};
    return kDescription;
}

Radblur::Radblur() : PostProc(description()), program_(build_postproc_program(description())) {}

Radblur::~Radblur() = default;

void Radblur::apply(int32_t /*width*/, int32_t /*height*/, double /*beats*/) {
    // The current colour is GL state that outlives a draw, so white replaces whatever was set
    // last.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    program_->Bind();
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
    program_->SetUniform4f("RadialBlurParams", param(0), param(1), param(2), param(3));
}

}  // namespace Effects
