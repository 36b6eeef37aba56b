/*
 * Asks a linked program for the location of each ShaderUniform in one pass, going by index from
 * enumerator to name in kUniformNames and filing the answer under the same index.
 */
#include "objects3d/context/shader_uniforms.h"

#include <string>

#include "util/shaderprogram/shaderprogram.h"

namespace {

// Entry i names enumerator i, so the two lists must change together: AlphaCutoff is 14 and finds
// "u_AlphaCutoff" at index 14. One name too many fails to compile, but one too few leaves the last
// entry empty.
constexpr std::array<std::string_view, kShaderUniformCount> kUniformNames{
    "u_ModelMatrix",
    "u_ShadowMatrices[0]",
    "u_CameraModelMatrix",
    "u_ViewProjectionMatrix",
    "u_GlobalAmbient",
    "u_EmissiveSampler",
    "u_EmissiveUVSet",
    "u_EmissiveFactor",
    "ShadowMap",
    "camera_view_matrix_inv",
    "light_view_matrix",
    "light_projection_matrix",
    "u_shadow_clip",
    "u_shadow_strength",
    "u_AlphaCutoff",
    "u_BaseColorFactor",
    "u_BaseColorSampler",
    "u_BaseColorUVSet",
    "u_Exposure",
    "u_brdfLUT",
    "u_SpecularEnvSampler",
    "u_DiffuseEnvSampler",
    "u_IBLColor",
    "u_MipCount",
    "u_MetallicRoughnessSampler",
    "u_MetallicRoughnessUVSet",
    "u_RoughnessFactor",
    "u_MetallicFactor",
    "u_Camera",
    "u_OcclusionSampler",
    "u_OcclusionUVSet",
    "u_OcclusionStrength",
    "u_NormalSampler",
    "u_NormalUVSet",
    "u_NormalScale",
    "u_F0",
    "u_LightDirection[0]",
    "u_LightRange[0]",
    "u_LightColor[0]",
    "u_LightIntensity[0]",
    "u_LightPosition[0]",
    "u_LightInnerConeCos[0]",
    "u_LightOuterConeCos[0]",
    "u_LightType[0]",
    "u_morphWeights[0]",
    "u_MorphTargets",
};

}  // namespace

std::string_view ShaderUniformName(ShaderUniform uniform) noexcept {
    // A negative value wraps to a huge unsigned index, so the single comparison below turns it
    // away along with Count; both give an empty name.
    const auto index = static_cast<std::size_t>(uniform);
    return index < kUniformNames.size() ? kUniformNames[index] : std::string_view{};
}

ShaderUniforms LookUpShaderUniforms(const ShaderProgram& program) {
    ShaderUniforms uniforms;
    for (std::size_t index = 0; index < kShaderUniformCount; ++index) {
        const auto uniform = static_cast<ShaderUniform>(index);
        uniforms.Set(uniform, program.GetUniformLocation(std::string(kUniformNames[index])));
    }
    return uniforms;
}
