/*
 * Turns the plain facts of one draw into the set of shader features its variant is built with. One
 * set starts in SelectShaderFeatures and passes by reference through the debug, pass and morph
 * helpers, with the material, instancing and vertex rules applied in between. Nothing is kept from
 * call to call. The render context makes its shader cache key from the result, so a feature
 * switched on without need costs another variant.
 */
#include "objects3d/context/feature_selection.h"

#include "util/log/exit_msg.h"

namespace {

// These must match the integer that the facts carry as alpha mode. Blend, 1, equals neither, so a
// blended draw gets both alpha features off.
constexpr int32_t kAlphaMask = 0;
constexpr int32_t kAlphaOpaque = 2;

// DEBUG_OUTPUT goes on for any view but None, and at most one of the comparisons after it holds:
// Normal gives DEBUG_OUTPUT and DEBUG_NORMAL.
void selectDebugFeatures(ShaderFeatures& features, DebugOutput debug) {
    features.Set(DEBUG_OUTPUT, debug != DebugOutput::None);
    features.Set(DEBUG_ALPHA, debug == DebugOutput::Alpha);
    features.Set(DEBUG_BASECOLOR, debug == DebugOutput::BaseColor);
    features.Set(DEBUG_EMISSIVE, debug == DebugOutput::Emissive);
    features.Set(DEBUG_F0, debug == DebugOutput::F0);
    features.Set(DEBUG_METALLIC, debug == DebugOutput::Metallic);
    features.Set(DEBUG_NORMAL, debug == DebugOutput::Normal);
    features.Set(DEBUG_OCCLUSION, debug == DebugOutput::Occlusion);
    features.Set(DEBUG_ROUGHNESS, debug == DebugOutput::Roughness);
}

void selectPassFeatures(ShaderFeatures& features, const DrawFacts& facts) {
    const bool lit = !facts.unlit;
    switch (facts.mode) {
    case RenderContextDrawMode::Normal:
        features.Set(DRAW_MODE_NORMAL, true);
        features.Set(MATERIAL_METALLICROUGHNESS, lit);
        features.Set(USE_IBL, lit);
        if (facts.unlit) {
            features.Set(USE_PUNCTUAL, false);
        } else if (facts.has_lights) {
            features.Set(USE_PUNCTUAL, true);
        }
        features.Set(USE_TEX_LOD, true);
        break;
    case RenderContextDrawMode::ShadowAmbient:
        features.Set(DRAW_MODE_AMBIENT, true);
        features.Set(MATERIAL_METALLICROUGHNESS, lit);
        features.Set(USE_IBL, lit);
        features.Set(USE_TEX_LOD, true);
        break;
    case RenderContextDrawMode::ShadowDepthWrite:
        features.Set(DRAW_MODE_DEPTH_WRITE, true);
        features.Set(MATERIAL_METALLICROUGHNESS, false);
        break;
    // The two passes differ only in CALC_SHADOW. RenderContext::SetUpBoundShader treats that
    // feature without a bound shadow map as fatal, so it has to follow the mode exactly.
    case RenderContextDrawMode::ShadowLighting:
    case RenderContextDrawMode::Lighting:
        features.Set(DRAW_MODE_LIGHTING, true);
        features.Set(MATERIAL_METALLICROUGHNESS, true);
        features.Set(USE_IBL, true);
        features.Set(USE_PUNCTUAL, facts.has_lights);
        features.Set(USE_TEX_LOD, true);
        features.Set(CALC_SHADOW, facts.mode == RenderContextDrawMode::ShadowLighting);
        break;
    case RenderContextDrawMode::Glow: features.Set(DRAW_MODE_GLOW, true); break;
    case RenderContextDrawMode::MAX: break;
    }
}

void selectMorphFeatures(ShaderFeatures& features, const DrawFacts& facts) {
    if (facts.morph_target_count == 0) {
        return;
    }
    // This has to precede the loop: morph_targets holds four entries, and a count of 5 would read
    // past its end.
    if (facts.morph_target_count > kMaxDrawMorphTargets) {
        ExitMsg(__FILE__, __LINE__, "Maximum 4 morph targets supported as of now!");
    }
    features.Set(USE_MORPHING, true);
    for (std::size_t k = 0; k < facts.morph_target_count; ++k) {
        const auto offset = static_cast<int32_t>(k);
        const MorphTargetFacts& target = facts.morph_targets[k];
        if (target.positions) {
            // The features of one kind must be numbered in a row, since the target's index is
            // added to the first: the third target, k = 2, sets HAS_TARGET_POSITION0 + 2.
            features.Set(static_cast<ShaderFeature>(HAS_TARGET_POSITION0 + offset), true);
        }
        if (target.tangents) {
            features.Set(static_cast<ShaderFeature>(HAS_TARGET_TANGENT0 + offset), true);
        }
        if (target.normals) {
            features.Set(static_cast<ShaderFeature>(HAS_TARGET_NORMAL0 + offset), true);
        }
    }
}

}  // namespace

ShaderFeatures SelectShaderFeatures(const DrawFacts& facts) {
    ShaderFeatures features;
    selectDebugFeatures(features, facts.debug_output);
    selectPassFeatures(features, facts);

    // A glow draw ignores the material's alpha mode and unlit flag, so materials that differ only
    // in those share one glow variant.
    if (facts.mode == RenderContextDrawMode::Glow) {
        features.Set(ALPHAMODE_MASK, false);
        features.Set(ALPHAMODE_OPAQUE, false);
        features.Set(MATERIAL_UNLIT, false);
    } else {
        features.Set(ALPHAMODE_MASK, facts.alpha_mode == kAlphaMask);
        features.Set(ALPHAMODE_OPAQUE, facts.alpha_mode == kAlphaOpaque);
        features.Set(MATERIAL_UNLIT, facts.unlit);
    }

    const std::array<std::pair<bool, ShaderFeature>, 5> maps{{
        {facts.has_normal_map, HAS_NORMAL_MAP},
        {facts.has_base_color_map, HAS_BASE_COLOR_MAP},
        {facts.has_emissive_map, HAS_EMISSIVE_MAP},
        {facts.has_occlusion_map, HAS_OCCLUSION_MAP},
        {facts.has_metallic_roughness_map, HAS_METALLIC_ROUGHNESS_MAP},
    }};
    for (const auto& [present, feature] : maps) {
        if (present) {
            features.Set(feature, true);
        }
    }

    // Two matrices are the least that count as instancing; a single one travels as the ModelMatrix
    // uniform instead. The instance colours matter only in here, so a draw with one matrix falls
    // back on the material's own base colour and emission even when instance colours are present.
    if (facts.matrix_count >= 2) {
        features.Set(DRAW_INSTANCED, true);
        if (facts.has_instance_base_colors) {
            features.Set(HAS_INSTANCED_BASE_COLOR, true);
        }
        if (facts.has_instance_emission_colors) {
            features.Set(HAS_INSTANCED_EMISSION_COLOR, true);
        }
    }

    switch (facts.colors_stride) {
    case 0:
        features.Set(HAS_VERTEX_COLOR_VEC3, false);
        features.Set(HAS_VERTEX_COLOR_VEC4, false);
        break;
    case 3:
        features.Set(HAS_VERTEX_COLOR_VEC3, true);
        features.Set(HAS_VERTEX_COLOR_VEC4, false);
        break;
    case 4:
        features.Set(HAS_VERTEX_COLOR_VEC3, false);
        features.Set(HAS_VERTEX_COLOR_VEC4, true);
        break;
    default: ExitMsg(__FILE__, __LINE__, "We're just not ready for _colors_stride {}", facts.colors_stride);
    }

    features.Set(HAS_TANGENTS, facts.has_tangents);
    features.Set(HAS_NORMALS, facts.has_normals);
    selectMorphFeatures(features, facts);

    features.Set(HAS_DIFFUSE_MAP, false);
    features.Set(HAS_UV_SET1, true);
    features.Set(HAS_UV_SET2, false);
    features.Set(USE_HDR, false);
    return features;
}
