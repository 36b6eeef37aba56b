/*
 * Holds the on, off or absent state of each shader feature, the define name that belongs to it,
 * and the hash that identifies a variant. Names and flags are both indexed by the feature's
 * number, and the key walks the same numbers in ascending order. Queries and writes outside the
 * valid range have no effect instead of failing.
 */
#include "objects3d/context/shader_features.h"

namespace {

// Order must match the ShaderFeature enum, since a misplaced entry would emit the wrong define.
// The extra last entry names the count value itself.
constexpr std::array<std::string_view, kShaderFeatureCount + 1> kFeatureNames{
    "CALC_SHADOW",
    "DRAW_INSTANCED",
    "HAS_INSTANCED_BASE_COLOR",
    "HAS_INSTANCED_EMISSION_COLOR",
    "DRAW_MODE_AMBIENT",
    "DRAW_MODE_DEPTH_WRITE",
    "DRAW_MODE_GLOW",
    "DRAW_MODE_LIGHTING",
    "DRAW_MODE_NORMAL",
    "ALPHAMODE_MASK",
    "ALPHAMODE_OPAQUE",
    "DEBUG_ALPHA",
    "DEBUG_BASECOLOR",
    "DEBUG_EMISSIVE",
    "DEBUG_F0",
    "DEBUG_METALLIC",
    "DEBUG_NORMAL",
    "DEBUG_OCCLUSION",
    "DEBUG_OUTPUT",
    "DEBUG_ROUGHNESS",
    "HAS_BASE_COLOR_MAP",
    "HAS_DIFFUSE_MAP",
    "HAS_EMISSIVE_MAP",
    "HAS_METALLIC_ROUGHNESS_MAP",
    "HAS_NORMAL_MAP",
    "HAS_NORMALS",
    "HAS_OCCLUSION_MAP",
    "HAS_TANGENTS",
    "HAS_UV_SET1",
    "HAS_UV_SET2",
    "HAS_VERTEX_COLOR_VEC3",
    "HAS_VERTEX_COLOR_VEC4",
    "MATERIAL_METALLICROUGHNESS",
    "MATERIAL_UNLIT",
    "USE_HDR",
    "USE_IBL",
    "USE_PUNCTUAL",
    "USE_TEX_LOD",
    "HAS_JOINT_SET1",
    "HAS_JOINT_SET2",
    "HAS_WEIGHT_SET1",
    "HAS_WEIGHT_SET2",
    "HAS_TARGET_NORMAL0",
    "HAS_TARGET_NORMAL1",
    "HAS_TARGET_NORMAL2",
    "HAS_TARGET_NORMAL3",
    "HAS_TARGET_POSITION0",
    "HAS_TARGET_POSITION1",
    "HAS_TARGET_POSITION2",
    "HAS_TARGET_POSITION3",
    "HAS_TARGET_POSITION4",
    "HAS_TARGET_POSITION5",
    "HAS_TARGET_POSITION6",
    "HAS_TARGET_POSITION7",
    "HAS_TARGET_TANGENT0",
    "HAS_TARGET_TANGENT1",
    "HAS_TARGET_TANGENT2",
    "HAS_TARGET_TANGENT3",
    "USE_MORPHING",
    "USE_SKINNING",
    "NUMBER_OF_SHADER_FEATURES",
};

bool isFeature(ShaderFeature feature) noexcept { return feature >= 0 && feature < kShaderFeatureCount; }

// Depends on order as well as values, and wraps modulo 2^64. From seed 0 and value 1 the result is
// 0x9E3779BA.
uint64_t combine(uint64_t seed, uint64_t value) noexcept {
    return seed ^ ((seed << 6) + 0x9E3779B9ULL + value + (seed >> 2));
}

}  // namespace

std::string_view ShaderFeatureName(ShaderFeature feature) noexcept {
    // The count value passes this check, unlike in isFeature, and yields the last table entry.
    if (feature < 0 || feature > kShaderFeatureCount) {
        return {};
    }
    return kFeatureNames[static_cast<std::size_t>(feature)];
}

void ShaderFeatures::Set(ShaderFeature feature, bool enabled) noexcept {
    if (isFeature(feature)) {
        // Disabling stores Off, not Absent, so the feature then counts as present but not enabled.
        _flags[static_cast<std::size_t>(feature)] = enabled ? State::On : State::Off;
    }
}

bool ShaderFeatures::IsEnabled(ShaderFeature feature) const noexcept {
    return isFeature(feature) && _flags[static_cast<std::size_t>(feature)] == State::On;
}

bool ShaderFeatures::IsPresent(ShaderFeature feature) const noexcept {
    return isFeature(feature) && _flags[static_cast<std::size_t>(feature)] != State::Absent;
}

bool ShaderFeatures::IsAnyEnabled(ShaderFeature a, ShaderFeature b) const noexcept {
    return IsEnabled(a) || IsEnabled(b);
}

// Off and Absent both hash as 0, so they share a key. The pass is not an argument: it separates
// keys only through the features it enables.
uint64_t GetShaderCacheKey(const ShaderFeatures& features, uint32_t lightCount) noexcept {
    uint64_t seed = lightCount;
    for (int32_t feature = 0; feature < kShaderFeatureCount; ++feature) {
        seed = combine(seed, features.IsEnabled(static_cast<ShaderFeature>(feature)) ? 1 : 0);
    }
    return seed;
}

uint64_t GetShaderCacheKey(const ShaderFeatures& features, uint32_t lightCount, uint32_t weightCount) noexcept {
    const uint64_t key = GetShaderCacheKey(features, lightCount);
    // Zero weights leave the two-argument key unchanged, so draws without morph weights get the
    // same key from either overload.
    return weightCount == 0 ? key : combine(key, weightCount);
}
