//! Material textures, the environment and the shadow map, for the fragment stage of every lit,
//! ambient and glow variant.
//!
//! Each sampler is declared only where the render context binds a texture to it: two samplers of
//! different types must never end up on the same texture unit. The base colour map is not bound in
//! the glow pass; the metallic-roughness, occlusion and normal maps and the environment only for lit
//! materials outside the glow pass; the emissive map only outside the light passes. Colour maps hold
//! sRGB values, data maps linear ones.

in vec2 v_UVCoord1;

#if defined(HAS_BASE_COLOR_MAP) && !defined(DRAW_MODE_GLOW)
#define USE_BASE_COLOR_MAP
uniform sampler2D u_BaseColorSampler;
uniform int u_BaseColorUVSet;
#endif

#if defined(HAS_EMISSIVE_MAP) && !defined(DRAW_MODE_LIGHTING)
#define USE_EMISSIVE_MAP
uniform sampler2D u_EmissiveSampler;
uniform int u_EmissiveUVSet;
#endif

#if !defined(MATERIAL_UNLIT) && !defined(DRAW_MODE_GLOW)
#ifdef HAS_METALLIC_ROUGHNESS_MAP
#define USE_METALLIC_ROUGHNESS_MAP
uniform sampler2D u_MetallicRoughnessSampler;
uniform int u_MetallicRoughnessUVSet;
#endif
#ifdef HAS_OCCLUSION_MAP
#define USE_OCCLUSION_MAP
uniform sampler2D u_OcclusionSampler;
uniform int u_OcclusionUVSet;
uniform float u_OcclusionStrength;
#endif
#ifdef HAS_NORMAL_MAP
#define USE_NORMAL_MAP
uniform sampler2D u_NormalSampler;
uniform int u_NormalUVSet;
uniform float u_NormalScale;
#endif
#ifdef USE_IBL
#define USE_ENVIRONMENT
uniform samplerCube u_DiffuseEnvSampler;
uniform samplerCube u_SpecularEnvSampler;
uniform sampler2D u_brdfLUT;
uniform vec4 u_IBLColor;
#ifdef USE_TEX_LOD
uniform int u_MipCount;
#endif
#endif
#endif

#ifdef CALC_SHADOW
// Depth compared in the lookup: 1 where the stored depth is not nearer than the reference.
uniform samplerCubeShadow ShadowMap;
#endif

// Only the first texture-coordinate set exists; the set uniforms are accepted and ignored.
vec2 getUV(int set)
{
    return v_UVCoord1;
}

#ifdef USE_BASE_COLOR_MAP
vec4 sampleBaseColor()
{
    return srgbToLinear(texture(u_BaseColorSampler, getUV(u_BaseColorUVSet)));
}
#endif

#ifdef USE_EMISSIVE_MAP
vec3 sampleEmissive()
{
    return srgbToLinear(texture(u_EmissiveSampler, getUV(u_EmissiveUVSet)).rgb);
}
#endif
