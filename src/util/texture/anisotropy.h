// How much anisotropic filtering mipmapped textures get: the largest the implementation offers,
// unless the program sets a limit first. Only the capture test builds do: a software renderer
// spends seconds per frame filtering a large floor seen at a grazing angle.
//
//   set_anisotropy_limit(1.0f);                // before any texture is made; 0: no limit
//   apply_max_anisotropy(GL_TEXTURE_2D);       // on the bound texture, when it is made
#pragma once

#include <GL/glew.h>

// The anisotropy a texture gets: the implementation's largest, capped by a positive limit.
float chosen_anisotropy(float implementationLargest, float limit) noexcept;

void set_anisotropy_limit(float limit) noexcept;

// Sets GL_TEXTURE_MAX_ANISOTROPY_EXT of the texture bound to the target (nothing without the
// extension).
void apply_max_anisotropy(GLenum target);
