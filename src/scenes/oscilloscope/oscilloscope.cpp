/*
 * Each frame renders the waveform into the shared frame buffer, then draws that texture over the
 * view; init must run first, since it creates the effect that draw uses.
 */
#include "scenes/oscilloscope/oscilloscope.h"

#include <GL/glew.h>

#include "effects/oscilloscope.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/shaderprogram/stock_shaders.h"
#include "util/texture/texture.h"

Oscilloscope::Oscilloscope() = default;
Oscilloscope::~Oscilloscope() = default;

void Oscilloscope::init() {
    scope_ = std::make_unique<Effects::Oscilloscope>(*music);
    BindDefaultTexture2DShader();  // its program is built while the production loads
}

void Oscilloscope::draw() {
    commonFbo->bind(true);
    scope_->render(music->get_beats());
    commonFbo->unbind();

    // The waveform is added to the view.
    glEnable(GL_BLEND);
    // Source and destination both count in full, so black texels leave the view unchanged.
    glBlendFunc(GL_ONE, GL_ONE);
    BindDefaultTexture2DShader();
    // This saves the depth test switched off below; blending is outside the saved group and stays
    // on, additive, after draw.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, commonFbo->_textures.at(0)->_texture_id);
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    glPopAttrib();
}

std::unique_ptr<Scene> makeOscilloscope() {
    return std::make_unique<Oscilloscope>();
}
