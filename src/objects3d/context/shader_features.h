// The switches that select a shader variant, the set of them for one draw, and the cache key.
//
//   ShaderFeatures features;
//   features.Set(DRAW_MODE_NORMAL, true);
//   features.Set(HAS_UV_SET1, true);
//   uint64_t key = GetShaderCacheKey(features, 1);   // the variant for one light
//
// A feature is absent, written false or written true; absent and false mean the same everywhere
// (key, program header, defines). Each enumerator's name is also its `#define` name in shader text.
// A set is a fixed array: building one per draw allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum ShaderFeature : int32_t {
    CALC_SHADOW = 0,
    DRAW_INSTANCED,
    HAS_INSTANCED_BASE_COLOR,
    HAS_INSTANCED_EMISSION_COLOR,
    DRAW_MODE_AMBIENT,
    DRAW_MODE_DEPTH_WRITE,
    DRAW_MODE_GLOW,
    DRAW_MODE_LIGHTING,
    DRAW_MODE_NORMAL,
    ALPHAMODE_MASK,
    ALPHAMODE_OPAQUE,
    DEBUG_ALPHA,
    DEBUG_BASECOLOR,
    DEBUG_EMISSIVE,
    DEBUG_F0,
    DEBUG_METALLIC,
    DEBUG_NORMAL,
    DEBUG_OCCLUSION,
    DEBUG_OUTPUT,
    DEBUG_ROUGHNESS,
    HAS_BASE_COLOR_MAP,
    HAS_DIFFUSE_MAP,
    HAS_EMISSIVE_MAP,
    HAS_METALLIC_ROUGHNESS_MAP,
    HAS_NORMAL_MAP,
    HAS_NORMALS,
    HAS_OCCLUSION_MAP,
    HAS_TANGENTS,
    HAS_UV_SET1,
    HAS_UV_SET2,
    HAS_VERTEX_COLOR_VEC3,
    HAS_VERTEX_COLOR_VEC4,
    MATERIAL_METALLICROUGHNESS,
    MATERIAL_UNLIT,
    USE_HDR,
    USE_IBL,
    USE_PUNCTUAL,
    USE_TEX_LOD,
    HAS_JOINT_SET1,
    HAS_JOINT_SET2,
    HAS_WEIGHT_SET1,
    HAS_WEIGHT_SET2,
    HAS_TARGET_NORMAL0,
    HAS_TARGET_NORMAL1,
    HAS_TARGET_NORMAL2,
    HAS_TARGET_NORMAL3,
    HAS_TARGET_POSITION0,
    HAS_TARGET_POSITION1,
    HAS_TARGET_POSITION2,
    HAS_TARGET_POSITION3,
    HAS_TARGET_POSITION4,
    HAS_TARGET_POSITION5,
    HAS_TARGET_POSITION6,
    HAS_TARGET_POSITION7,
    HAS_TARGET_TANGENT0,
    HAS_TARGET_TANGENT1,
    HAS_TARGET_TANGENT2,
    HAS_TARGET_TANGENT3,
    USE_MORPHING,
    USE_SKINNING,
    NUMBER_OF_SHADER_FEATURES,  // the count; never enabled
};

inline constexpr int32_t kShaderFeatureCount = NUMBER_OF_SHADER_FEATURES;

// The `#define` name of a feature, "NUMBER_OF_SHADER_FEATURES" for the count, "" outside 0 to 60.
std::string_view ShaderFeatureName(ShaderFeature feature) noexcept;

class ShaderFeatures {
public:
    // Writes the feature (NUMBER_OF_SHADER_FEATURES and values outside the list are ignored).
    void Set(ShaderFeature feature, bool enabled) noexcept;
    // Present and true.
    bool IsEnabled(ShaderFeature feature) const noexcept;
    // Written at all, true or false.
    bool IsPresent(ShaderFeature feature) const noexcept;
    // True when `a` is present and enabled, else whether `b` is.
    bool IsAnyEnabled(ShaderFeature a, ShaderFeature b) const noexcept;

private:
    enum class State : int8_t { Absent, Off, On };
    std::array<State, kShaderFeatureCount> _flags{};
};

// The 64-bit cache key of a feature set and a light count: seed = light count, then for every
// feature 0 to 59 in order seed ^= (seed << 6) + 0x9E3779B9 + enabled + (seed >> 2).
uint64_t GetShaderCacheKey(const ShaderFeatures& features, uint32_t lightCount) noexcept;

// The key under which the render context caches a program: the features and lights as above, with
// the morph-weight count folded in once more when there are weights (the weight count sizes the
// weight array of the program, so two counts need two programs).
uint64_t GetShaderCacheKey(const ShaderFeatures& features, uint32_t lightCount, uint32_t weightCount) noexcept;
