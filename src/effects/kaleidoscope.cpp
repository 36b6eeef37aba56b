/*
 * Provides two kaleidoscope passes that run the same shader files and the same apply code. Each
 * class has its own description and each object builds its own program, so uniforms set for one do
 * not disturb the other.
 */
#include "effects/kaleidoscope.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

namespace {

constexpr const char* kVertexFile = "data/effects/postproc/kaleidoscope/kaleidoscope.vert";
constexpr const char* kFragmentFile = "data/effects/postproc/kaleidoscope/kaleidoscope.frag";

}  // namespace

const PostProcDescription& Kaleidoscope::description() {
    static const PostProcDescription kDescription{
        "Kaleidoscope", kVertexFile, kFragmentFile, {{"Rotation", 0.0f}, {"Divisions", 7.0f}}};
    return kDescription;
}

const PostProcDescription& K2::description() {
    static const PostProcDescription kDescription{"K2", kVertexFile, kFragmentFile, {{"Rotation", 0.0f}, {"Divisions", 7.0f}}};
    return kDescription;
}

Kaleidoscope::Kaleidoscope() : Kaleidoscope(description()) {}

// The argument hides the static method of the same name, so base class and program both use the
// description passed in.
Kaleidoscope::Kaleidoscope(const PostProcDescription& description)
    : PostProc(description), program_(build_postproc_program(description)) {}

Kaleidoscope::~Kaleidoscope() = default;

// Here description() is K2's own, which hides the inherited one.
K2::K2() : Kaleidoscope(description()) {}

void Kaleidoscope::apply(int32_t /*width*/, int32_t /*height*/, double /*beats*/) {
    program_->Bind();
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
    program_->SetUniformFloat("Rotation", param(0));
    program_->SetUniformFloat("Divisions", param(1));
}

}  // namespace Effects
