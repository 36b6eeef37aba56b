// The uniforms that the render context sets, and their locations in one shader variant, looked up
// once when the variant is made so that a draw sets them without building a name.
//
//   ShaderUniforms uniforms = LookUpShaderUniforms(program);
//   if (uniforms[ShaderUniform::Exposure] >= 0) glUniform1f(uniforms[ShaderUniform::Exposure], 1.0f);
//
// A location of -1 means the variant does not declare the uniform; setting it is skipped, as the
// program's own setters skip a missing name. Arrays are located by their element 0.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class ShaderProgram;

enum class ShaderUniform : int32_t {
    ModelMatrix,
    ShadowMatrices,
    CameraModelMatrix,
    ViewProjectionMatrix,
    GlobalAmbient,
    EmissiveSampler,
    EmissiveUVSet,
    EmissiveFactor,
    ShadowMap,
    CameraViewMatrixInv,
    LightViewMatrix,
    LightProjectionMatrix,
    ShadowClip,
    ShadowStrength,
    AlphaCutoff,
    BaseColorFactor,
    BaseColorSampler,
    BaseColorUVSet,
    Exposure,
    BrdfLUT,
    SpecularEnvSampler,
    DiffuseEnvSampler,
    IBLColor,
    MipCount,
    MetallicRoughnessSampler,
    MetallicRoughnessUVSet,
    RoughnessFactor,
    MetallicFactor,
    Camera,
    OcclusionSampler,
    OcclusionUVSet,
    OcclusionStrength,
    NormalSampler,
    NormalUVSet,
    NormalScale,
    F0,
    LightDirection,
    LightRange,
    LightColor,
    LightIntensity,
    LightPosition,
    LightInnerConeCos,
    LightOuterConeCos,
    LightType,
    MorphWeights,
    MorphTargets,
    Count,
};

inline constexpr std::size_t kShaderUniformCount = static_cast<std::size_t>(ShaderUniform::Count);

// The name as the shaders declare it ("u_ModelMatrix", "u_LightColor[0]", "ShadowMap", ...).
std::string_view ShaderUniformName(ShaderUniform uniform) noexcept;

class ShaderUniforms {
public:
    int32_t operator[](ShaderUniform uniform) const noexcept {
        return _locations[static_cast<std::size_t>(uniform)];
    }
    void Set(ShaderUniform uniform, int32_t location) noexcept {
        _locations[static_cast<std::size_t>(uniform)] = location;
    }

private:
    std::array<int32_t, kShaderUniformCount> _locations{};
};

// Every location of the program (which must have been linked).
ShaderUniforms LookUpShaderUniforms(const ShaderProgram& program);
