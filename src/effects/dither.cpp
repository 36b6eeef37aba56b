/*
 * Turns the view size and one parameter into a block grid and hands it to its shader program,
 * which is built from the same description as the base class.
 */
#include "effects/dither.h"

#include "effects/postproc_uniforms.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

const PostProcDescription& Dither::description() {
    static const PostProcDescription kDescription{
        "Dither", "data/effects/postproc/dither/dither.vert", "data/effects/postproc/dither/dither.frag",
        {{"Factor", 0.5f}}};
    return kDescription;
}

Dither::Dither() : PostProc(description()), program_(build_postproc_program(description())) {}

Dither::~Dither() = default;

void Dither::apply(int32_t width, int32_t height, double /*beats*/) {
    program_->Bind();
    // The grid depends on the size passed in, so it is computed again on every call.
    const glm::vec2 blocks = dither_blocks(width, height, param(0));
    program_->SetUniform2f("blocks", blocks.x, blocks.y);
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
}

}  // namespace Effects
