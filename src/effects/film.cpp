/*
 * Feeds the film shader its settings for one post-processing pass. The description names the
 * shader files and the parameters, and serves both the base class and the program build; apply
 * then binds that program and sets its uniforms, without drawing anything itself.
 */
#include "effects/film.h"

#include "effects/postproc_uniforms.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

// The order of the list is a contract with apply, which reads by position: param(5) is Contrast,
// so an entry inserted earlier shifts every later uniform.
const PostProcDescription& Film::description() {
    static const PostProcDescription kDescription{
        "Film", "data/effects/postproc/film/film.vert", "data/effects/postproc/film/film.frag",
        {{"Color", 1.0f}, {"Monochrome", 0.0f}, {"BrownSepia", 0.0f}, {"GreenSepia", 0.0f}, {"BlueSepia", 0.0f}, {"Contrast", 0.0f}, {"Brightness", 0.0f}, {"FilmgrainAmount", 0.0f}, {"ScanlineAmount", 0.0f}}};
    return kDescription;
}

Film::Film() : PostProc(description()), program_(build_postproc_program(description())) {}

Film::~Film() = default;

void Film::apply(int32_t /*width*/, int32_t /*height*/, double beats) {
    program_->Bind();
    program_->SetUniformMat4("ProjectionMatrix", projectionMatrix());
    program_->SetUniformFloat("time", film_time(beats));
    program_->SetUniformFloat("Color", param(0));
    program_->SetUniformFloat("Monochrome", param(1));
    program_->SetUniformFloat("BrownSepia", param(2));
    program_->SetUniformFloat("GreenSepia", param(3));
    program_->SetUniformFloat("BlueSepia", param(4));
    // Contrast alone is converted on its way from parameter to uniform.
    program_->SetUniformFloat("Contrast", film_contrast(param(5)));
    program_->SetUniformFloat("Brightness", param(6));
    program_->SetUniformFloat("FilmgrainAmount", param(7));
    program_->SetUniformFloat("ScanlineAmount", param(8));
}

}  // namespace Effects
