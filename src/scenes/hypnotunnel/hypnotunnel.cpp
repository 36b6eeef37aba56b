/*
 * Draws the tunnel as one full-view quad whose fragment shader does all the picture work. init()
 * builds the program and opens the tracks, and must run before draw(), which uses both. Each draw
 * sets the blend and depth state it needs, binds the program, computes the uniforms afresh from
 * the tracks and the view size, and hands them over by name.
 */
#include "scenes/hypnotunnel/hypnotunnel.h"

#include <string>

#include <GL/glew.h>

#include "scenes/hypnotunnel/hypno_uniforms.h"
#include "util/easydraw/easydraw.h"
#include "util/shaderprogram/shaderprogram.h"

HypnoTunnel::HypnoTunnel() = default;
// Defined here, where ShaderProgram is a complete type, because the unique_ptr member has to be
// able to delete it.
HypnoTunnel::~HypnoTunnel() = default;

void HypnoTunnel::init() {
    // Frees an earlier program first; assignment alone would build the new one while the old still
    // existed.
    program_.reset();
    program_ = std::make_unique<ShaderProgram>(kVertexFile, kFragmentFile);
    open_scene_tracks(*music, hypno_tracks());
}

void HypnoTunnel::draw() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    // Without the depth test, depth values left by earlier drawing cannot hide parts of the quad.
    glDisable(GL_DEPTH_TEST);

    program_->Bind();
    const HypnoUniforms u = hypno_uniforms(*music, width, height);
    program_->SetUniform2f("iResolution", u.resolution.x, u.resolution.y);
    program_->SetUniformFloat("iTime", u.time);
    program_->SetUniformFloat("iNumRings", u.numRings);
    program_->SetUniformVec4("iSpirality", u.spirality);
    program_->SetUniformFloat("iRingStrength", u.ringStrength);
    program_->SetUniformFloat("iGlowStrength", u.glowStrength);
    program_->SetUniformVec3("iShapes", u.shapes);
    program_->SetUniformVec3("iColStart", u.colStart);
    program_->SetUniformVec3("iColEnd", u.colEnd);
    program_->SetUniformFloat("iColMix", u.colMix);
    program_->SetUniformFloat("iRingRadius", u.ringRadius);
    program_->SetUniformFloat("iRingDistance", u.ringDistance);
    program_->SetUniform2f("iOffset", u.offset.x, u.offset.y);
    program_->SetUniform2f("iScale", u.scale.x, u.scale.y);
    program_->SetUniform2f("iRotate", u.rotate.x, u.rotate.y);
    program_->SetUniformMat4("ProjectionMatrix", hypno_projection());
    draw_fullscreen_quad();
}

std::unique_ptr<Scene> makeHypnoTunnel() {
    return std::make_unique<HypnoTunnel>();
}
