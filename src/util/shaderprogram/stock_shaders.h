// Stock shader constructors for flat-coloured and textured 2D and 3D drawing, and the binders of
// the default programs that draw a texture over the unit square.
//
// Every constructor is GLSL 420 with inline pieces only and no geometry stage:
//   2D shaders: vec2 Position at location 0, transformed by ProjectionMatrix (z 0, w 1);
//   3D shaders: vec3 Position at location 0, transformed by ProjectionMatrix * ModelViewMatrix;
//   texture shaders: vec2 TexCoord at location 2, sampler2D Texture; vertex colour at location 4.
// Every fragment output is the vec4 FragColor.
#pragma once

#include <memory>
#include <string>

#include "util/shaderprogram/shaderconstructor.h"

std::shared_ptr<ShaderConstructor> MakeColor2DConstructor(const std::string& name);
std::shared_ptr<ShaderConstructor> MakeColor3DConstructor(const std::string& name);
std::shared_ptr<ShaderConstructor> MakeVertexColor3DConstructor(const std::string& name);
std::shared_ptr<ShaderConstructor> MakeTexture2DConstructor(const std::string& name);
std::shared_ptr<ShaderConstructor> MakeTexture2DColorConstructor(const std::string& name);
std::shared_ptr<ShaderConstructor> MakeTexture2DMultiplyAlphaConstructor(const std::string& name);

// Bind a program of their own (built on the first call) with "ProjectionMatrix" set to the unit
// square's orthographic projection and "Texture" to unit 0. Callers bind their texture to unit 0
// and draw in the unit square (positions at location 0, texture coordinates at location 2).
void BindDefaultTexture2DShader();
// Writes the texel's colour times its alpha, with alpha 1.
void BindDefaultTexture2DMultiplyAlphaShader();
