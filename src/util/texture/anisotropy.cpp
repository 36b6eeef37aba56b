/*
 * Chooses and applies the anisotropy of the bound texture; the limit is one shared variable read
 * at each apply, so a later change does not reach textures already set up.
 */
#include "util/texture/anisotropy.h"

#include <algorithm>

namespace {

float g_limit = 0.0f;

}  // namespace

float chosen_anisotropy(float implementationLargest, float limit) noexcept {
    // NaN or non-positive limits mean no limit; GL takes nothing below 1.
    const float largest = std::max(implementationLargest, 1.0f);
    // With largest 16, a limit of 4 gives 4 and a limit of 0.5 gives 1.
    return limit > 0.0f ? std::clamp(limit, 1.0f, largest) : largest;
}

void set_anisotropy_limit(float limit) noexcept { g_limit = limit; }

void apply_max_anisotropy(GLenum target) {
    if (!GLEW_EXT_texture_filter_anisotropic) return;
    GLfloat largest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, chosen_anisotropy(largest, g_limit));
}
