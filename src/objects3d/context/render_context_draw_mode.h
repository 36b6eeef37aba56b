// The passes in which the 3D renderer draws a primitive, and the debug views of one shading term.
//
//   GetRenderContextDrawModeString(RenderContextDrawMode::Glow);           // "Glow"
//   GetRenderContextDrawModeQualifiedString(RenderContextDrawMode::MAX);   // "INVALID"
#pragma once

#include <cstdint>
#include <string>

enum class RenderContextDrawMode : int32_t {
    Normal = 0,            // lit pass without shadows
    ShadowAmbient = 1,     // ambient base pass of the shadowed path
    ShadowDepthWrite = 2,  // depth into a light's cube shadow map
    ShadowLighting = 3,    // additive per-light pass with shadow lookup
    Glow = 4,              // emissive pre-pass into the glow buffer
    Lighting = 5,          // additive per-light pass without shadow lookup
    MAX = 6,               // the number of passes; never a pass
};

enum class DebugOutput : int32_t {
    BaseColor = 0,
    Normal = 1,
    Metallic = 2,
    Roughness = 3,
    Emissive = 4,
    Occlusion = 5,
    F0 = 6,
    Alpha = 7,
    None = 8,
};

// "Normal" ... "Lighting", "MAX"; any other value throws std::runtime_error.
std::string GetRenderContextDrawModeString(RenderContextDrawMode mode);
// "RenderContextDrawMode::Normal" ... for the six passes, "INVALID" for anything else.
std::string GetRenderContextDrawModeQualifiedString(RenderContextDrawMode mode);
