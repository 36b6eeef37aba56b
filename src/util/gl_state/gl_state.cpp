/*
 * Sets each piece of state outright, without reading what was there, so the result doesn't depend
 * on the previous scene for anything it covers. Texture unit 0 is selected first and last, because
 * several settings apply to the active unit.
 */
#include "util/gl_state/gl_state.h"

#include <initializer_list>

#include <GL/glew.h>

void resetGLState() {
    // The texture-unit state below (coordinate generation, texture matrix, texturing switches, the
    // 1D binding) belongs to the active unit: it is reset on unit 0, the unit left active at the end,
    // whichever unit the scene left active.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    for (const GLenum coordinate : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) {
        glDisable(coordinate);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // Matrix calls act on the selected stack, so without this a caller's next one would alter the
    // texture matrix.
    glMatrixMode(GL_MODELVIEW);

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);

    glEnable(GL_LIGHT0);
    // The light constants are consecutive, which lets the loop count through them.
    for (GLenum light = GL_LIGHT1; light <= GL_LIGHT7; ++light) {
        glDisable(light);
    }
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_NORMALIZE);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);

    glClearDepth(1.0);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glDepthFunc(GL_LESS);
    // glClear obeys this mask: left off by a scene, it would keep the depth buffer from being
    // cleared.
    glDepthMask(GL_TRUE);
    glShadeModel(GL_SMOOTH);

    glBindTexture(GL_TEXTURE_1D, 0);
    // Covers 2D bindings on units 0 to 7; higher units keep theirs.
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_FRAMEBUFFER_SRGB);
}
