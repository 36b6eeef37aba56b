// Which shader features one draw needs, from plain facts about the draw: the pure core of
// RenderContext::BuildShaderFeatures, which gathers the facts from the material, the primitive and
// the lights of the pass.
//
//   DrawFacts facts;
//   facts.mode = RenderContextDrawMode::Normal;
//   facts.matrix_count = 1;
//   facts.has_lights = true;
//   ShaderFeatures features = SelectShaderFeatures(facts);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "objects3d/context/render_context_draw_mode.h"
#include "objects3d/context/shader_features.h"

// The most morph targets a primitive may have.
inline constexpr std::size_t kMaxDrawMorphTargets = 4;

// Which offset lists one morph target carries.
struct MorphTargetFacts {
    bool positions = false;
    bool normals = false;
    bool tangents = false;
};

struct DrawFacts {
    RenderContextDrawMode mode = RenderContextDrawMode::Normal;
    DebugOutput debug_output = DebugOutput::None;
    std::size_t matrix_count = 0;  // model matrices of the draw, one per instance
    bool has_lights = false;       // the pass has at least one light
    // The material.
    bool unlit = false;
    int32_t alpha_mode = 2;  // Mask 0, Blend 1, Opaque 2
    bool has_base_color_map = false;
    bool has_normal_map = false;
    bool has_emissive_map = false;
    bool has_occlusion_map = false;
    bool has_metallic_roughness_map = false;
    bool has_instance_base_colors = false;
    bool has_instance_emission_colors = false;
    // The primitive.
    bool has_normals = false;
    bool has_tangents = false;
    uint32_t colors_stride = 0;  // 0, 3 or 4 (anything else is fatal)
    std::size_t morph_target_count = 0;  // above kMaxDrawMorphTargets is fatal
    std::array<MorphTargetFacts, kMaxDrawMorphTargets> morph_targets{};
};

// The feature rules in their order: debug views, the pass, alpha and unlit, texture maps,
// instancing, vertex colours, normals and tangents, morph targets, constants. Fatal through ExitMsg
// for a colour stride other than 0, 3 or 4 ("We're just not ready for _colors_stride {}") and for
// more than four morph targets ("Maximum 4 morph targets supported as of now!").
ShaderFeatures SelectShaderFeatures(const DrawFacts& facts);
