/*
 * Prepares GL for one draw: picks or builds the shader variant, binds it, and sets render state,
 * uniforms and textures. SetUpContext derives the features from the draw, fetches the program from
 * a cache keyed by features, light count and weight count, then fills it through SetUpBoundShader
 * and its material and light helpers. The lights, environment maps and the primitive's vertex
 * facts are members that must be current before the call, as Primitive::Draw does for the vertex
 * facts. Texture units are handed out by one running counter, so the order of the binding calls
 * decides which unit a texture gets.
 */
#include "objects3d/context/render_context.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>

#include <GL/glew.h>
#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "objects3d/context/feature_selection.h"
#include "objects3d/material.h"
#include "objects3d/morph_target.h"
#include "util/camera/camera.h"
#include "util/growing_list.h"
#include "util/light/light.h"
#include "util/log/exit_msg.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"
#include "util/texture/texturecube.h"

namespace {

using U = ShaderUniform;

bool isMode(RenderContextDrawMode mode, std::initializer_list<RenderContextDrawMode> modes) {
    for (const RenderContextDrawMode candidate : modes) {
        if (mode == candidate) {
            return true;
        }
    }
    return false;
}

// The camera's view as it loads it: its view matrix moved by the shake offset.
glm::mat4 effectiveView(const Camera& camera) { return glm::translate(camera.view, camera.shakeOffset); }

// The setters skip a uniform whose location is negative, which is how a variant without that
// uniform shows. They write to the program in use, so it has to be bound first.
void setInt(const ShaderUniforms& uniforms, U uniform, int32_t value) {
    if (uniforms[uniform] >= 0) {
        glUniform1i(uniforms[uniform], value);
    }
}

void setFloat(const ShaderUniforms& uniforms, U uniform, float value) {
    if (uniforms[uniform] >= 0) {
        glUniform1f(uniforms[uniform], value);
    }
}

void setVec3(const ShaderUniforms& uniforms, U uniform, const glm::vec3& value) {
    if (uniforms[uniform] >= 0) {
        glUniform3fv(uniforms[uniform], 1, glm::value_ptr(value));
    }
}

void setVec4(const ShaderUniforms& uniforms, U uniform, const glm::vec4& value) {
    if (uniforms[uniform] >= 0) {
        glUniform4fv(uniforms[uniform], 1, glm::value_ptr(value));
    }
}

void setMat4(const ShaderUniforms& uniforms, U uniform, const glm::mat4& value) {
    if (uniforms[uniform] >= 0) {
        glUniformMatrix4fv(uniforms[uniform], 1, GL_FALSE, glm::value_ptr(value));
    }
}

// The count is in elements, not floats: three vec3 values pass 3, and GL reads nine floats. An
// empty vector returns early because front() needs an element, which leaves the uniform as it was.
template <typename Value>
void setArray(const ShaderUniforms& uniforms, U uniform, const std::vector<Value>& values) {
    const int32_t location = uniforms[uniform];
    if (location < 0 || values.empty()) {
        return;
    }
    const auto count = static_cast<GLsizei>(values.size());
    if constexpr (std::is_same_v<Value, float>) {
        glUniform1fv(location, count, values.data());
    } else if constexpr (std::is_same_v<Value, int32_t>) {
        glUniform1iv(location, count, values.data());
    } else {
        glUniform3fv(location, count, glm::value_ptr(values.front()));
    }
}

// Sampler = unit, the unit made active, the texture bound to it; the unit counter moves on whether
// or not the variant declares the sampler.
void bindTexture(const ShaderUniforms& uniforms, U sampler, int32_t& unit, GLenum target, GLuint texture) {
    setInt(uniforms, sampler, unit);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(target, texture);
    ++unit;
}

void bindTexture(const ShaderUniforms& uniforms, U sampler, int32_t& unit, const Texture& texture) {
    bindTexture(uniforms, sampler, unit, texture._tex_target, texture._texture_id);
}

void bindTexture(const ShaderUniforms& uniforms, U sampler, int32_t& unit, const TextureCube& texture) {
    bindTexture(uniforms, sampler, unit, GL_TEXTURE_CUBE_MAP, texture._texture_id);
}

}  // namespace

RenderContext::RenderContext() {
    RenderContextShaderPieces::LoadShaderPieces();
    _lights.clear();
    _shadow_map_bound = false;
}

RenderContext::~RenderContext() = default;

DrawFacts GatherDrawFacts(RenderContextDrawMode mode, std::size_t matrixCount, bool hasLights, const Material& material,
                          const std::vector<MorphTarget>& morphTargets, DebugOutput debugOutput, bool hasNormals,
                          bool hasTangents, uint32_t colorsStride) {
    DrawFacts facts;
    facts.mode = mode;
    facts.debug_output = debugOutput;
    facts.matrix_count = matrixCount;
    facts.has_lights = hasLights;
    facts.unlit = material.unlit;
    facts.alpha_mode = static_cast<int32_t>(material.alpha_mode);
    facts.has_base_color_map = material.base_color_texture != nullptr;
    facts.has_normal_map = material.normal_texture != nullptr;
    facts.has_emissive_map = material.emissive_texture != nullptr;
    facts.has_occlusion_map = material.occlusion_texture != nullptr;
    facts.has_metallic_roughness_map = material.metallic_roughness_texture != nullptr;
    facts.has_instance_base_colors = !material.instance_base_colors.empty();
    facts.has_instance_emission_colors = !material.instance_emission_colors.empty();
    facts.has_normals = hasNormals;
    facts.has_tangents = hasTangents;
    facts.colors_stride = colorsStride;
    facts.morph_target_count = morphTargets.size();
    // The full count stays in morph_target_count while only the first four targets are described.
    // With six targets the count is 6 and four entries are filled, which keeps the loop inside the
    // array and still lets SelectShaderFeatures refuse the draw.
    for (std::size_t k = 0; k < std::min(morphTargets.size(), kMaxDrawMorphTargets); ++k) {
        facts.morph_targets[k] = {!morphTargets[k].positions.empty(), !morphTargets[k].normals.empty(),
                                  !morphTargets[k].tangents.empty()};
    }
    return facts;
}

// The normals, tangents and colour stride come from members, not parameters. Primitive::Draw
// writes them just before SetUpContext; a caller that skips this gets the features of whatever
// primitive was drawn last.
ShaderFeatures RenderContext::BuildShaderFeatures(RenderContextDrawMode mode, const std::vector<glm::mat4>& matrices,
                                                  const Material& material,
                                                  const std::vector<MorphTarget>& morphTargets,
                                                  DebugOutput debugOutput) const {
    return SelectShaderFeatures(GatherDrawFacts(mode, matrices.size(), !_lights.empty(), material, morphTargets,
                                                debugOutput, _has_normals, _has_tangents, _colors_stride));
}

// Builds a variant ahead of its first draw. True means that it was built by this call, false that
// the cache already had it. The counts belong to the key, so a variant prepared for two lights
// does not serve a draw with three.
bool RenderContext::PrepareVariant(const ShaderFeatures& features, RenderContextDrawMode mode, uint32_t lightCount,
                                   uint32_t weightCount, const Material& material) {
    const uint64_t key = GetShaderCacheKey(features, lightCount, weightCount);
    if (_shader_cache.contains(key)) {
        return false;
    }
    FetchShader(key, features, mode, lightCount, weightCount, material);
    return true;
}

CachedShader& RenderContext::FetchShader(uint64_t key, const ShaderFeatures& features, RenderContextDrawMode mode,
                                         uint32_t lightCount, uint32_t weightCount, const Material& material) {
    const auto found = _shader_cache.find(key);
    if (found != _shader_cache.end()) {
        return found->second;
    }
    // The entry goes into the cache only after both the program and its uniform locations exist,
    // so a failed build leaves no half-filled entry. Failure here is fatal, unlike a failure in
    // the set-up after it.
    try {
        CachedShader shader;
        shader.program = _shader_pieces.GetShader(features, mode, lightCount, weightCount, material);
        shader.uniforms = LookUpShaderUniforms(*shader.program);
        return _shader_cache.emplace(key, std::move(shader)).first->second;
    } catch (const std::exception& error) {
        ExitMsg(__FILE__, __LINE__, "SetUpContext: Failed to create shader: {}", error.what());
    }
}

void RenderContext::SetUpContext(RenderContextDrawMode mode, const glm::mat4& view,
                                 const std::vector<glm::mat4>& matrices, const std::shared_ptr<Material>& material,
                                 const std::shared_ptr<Camera>& camera, const std::vector<MorphTarget>& morphTargets,
                                 const std::vector<float>& weights, bool forceDoubleSided) {
    if (!material || !camera) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    const ShaderFeatures features = BuildShaderFeatures(mode, matrices, *material, morphTargets, _debug_output);
    const auto lightCount = static_cast<uint32_t>(_lights.size());
    const auto weightCount = static_cast<uint32_t>(weights.size());
    const CachedShader& shader =
        FetchShader(GetShaderCacheKey(features, lightCount, weightCount), features, mode, lightCount, weightCount,
                    *material);
    // An exception from binding or filling the program is logged with that program and thrown on
    // as a runtime_error naming the pass, so the caller decides what happens next.
    try {
        shader.program->Bind();
        // This is a plain pointer into the cached shader, which owns the program; it is valid only
        // as long as the cache entry stays.
        _current_program = shader.program.get();
        SetUpBoundShader(mode, view, matrices, *material, *camera, weights, forceDoubleSided, features, shader);
    } catch (const std::exception& error) {
        const std::string message =
            fmt::format("Failed to set up {} shader: {}", GetRenderContextDrawModeString(mode), error.what());
        LogShaderFailure(message, shader.program.get());
        throw std::runtime_error(message);
    }
}

void RenderContext::SetUpBoundShader(RenderContextDrawMode mode, const glm::mat4& view,
                                     const std::vector<glm::mat4>& matrices, const Material& material,
                                     const Camera& camera, const std::vector<float>& weights, bool forceDoubleSided,
                                     const ShaderFeatures& features, const CachedShader& shader) {
    using Mode = RenderContextDrawMode;
    const ShaderUniforms& uniforms = shader.uniforms;

    // An instanced draw reads its matrices from the vertex attributes that Primitive::Draw
    // uploaded. Without instancing there must be exactly one matrix, so an empty list ends here as
    // well.
    if (!features.IsEnabled(DRAW_INSTANCED)) {
        if (matrices.size() != 1) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
        setMat4(uniforms, U::ModelMatrix, matrices.front());
    }

    // The depth pass needs no more than the light's face matrices and depth writes, so it leaves
    // before any blending, culling, material or texture set-up. Blending and culling therefore
    // stay as the previous draw or the caller left them. The matrices come from a single light,
    // hence the strict count.
    if (mode == Mode::ShadowDepthWrite) {
        if (_lights.size() != 1) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
        const std::vector<glm::mat4>& faces = _lights.front()->faceViewProjections;
        if (uniforms[U::ShadowMatrices] >= 0 && !faces.empty()) {
            glUniformMatrix4fv(uniforms[U::ShadowMatrices], static_cast<GLsizei>(faces.size()), GL_FALSE,
                               glm::value_ptr(faces.front()));
        }
        glDepthMask(GL_TRUE);
        return;
    }

    // Blended surfaces test against depth without writing it, so that they do not hide what is
    // drawn behind them later. Primitive::Draw turns depth writes on again after the draw.
    if (material.alpha_mode == AlphaMode::Blend) {
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(material.blend_src, material.blend_dst);
    } else {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // This must follow the material's blend choice, whose opaque branch disables blending. The
    // lighting passes add their light to what is already in the target: 0.4 at alpha 1 over 0.3
    // gives 0.7. The depth mask chosen above stays in force.
    if (isMode(mode, {Mode::ShadowLighting, Mode::Lighting})) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    if (forceDoubleSided || material.double_sided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }

    const glm::mat4 cameraView = effectiveView(camera);
    int32_t unit = 0;
    // The shadow map is expected on unit 0 already, since nothing here binds it. Counting then
    // starts at 1, otherwise the first material texture would replace it. The shadow map and the
    // CALC_SHADOW feature have to agree, and either one without the other is fatal when the pass
    // has lights.
    if (!_lights.empty() && _shadow_map_bound) {
        if (!features.IsEnabled(CALC_SHADOW)) {
            ExitMsg(__FILE__, __LINE__, "Binding ShadowMap without CALC_SHADOW feature");
        }
        if (_lights.size() != 1) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
        const Light& light = *_lights.front();
        setInt(uniforms, U::ShadowMap, 0);
        // The inverse includes the shake offset, as do the light positions and the camera
        // position, so all of them refer to the same camera.
        setMat4(uniforms, U::CameraViewMatrixInv, glm::inverse(cameraView));
        setMat4(uniforms, U::LightViewMatrix, light.translation);
        setMat4(uniforms, U::LightProjectionMatrix, light.faceProjection);
        setFloat(uniforms, U::ShadowClip, ShadowClipDistance(light.shadowNear, light.shadowFar, light.shadowClip));
        setFloat(uniforms, U::ShadowStrength, _shadow_strength);
        unit = 1;
    } else if (features.IsEnabled(CALC_SHADOW)) {
        ExitMsg(__FILE__, __LINE__, "CALC_SHADOW without bound ShadowMap!");
    }

    setMat4(uniforms, U::CameraModelMatrix, view);
    setMat4(uniforms, U::ViewProjectionMatrix, camera.projection);
    if (!material.unlit && isMode(mode, {Mode::Normal, Mode::ShadowAmbient})) {
        setVec3(uniforms, U::GlobalAmbient, _ambient);
    }
    if (isMode(mode, {Mode::Normal, Mode::ShadowAmbient, Mode::Glow})) {
        if (material.emissive_texture) {
            bindTexture(uniforms, U::EmissiveSampler, unit, *material.emissive_texture);
            setInt(uniforms, U::EmissiveUVSet, 0);
        }
        // With instanced emission the colour arrives per instance as a vertex attribute, so the
        // material's single factor is not sent.
        if (!features.IsEnabled(HAS_INSTANCED_EMISSION_COLOR)) {
            setVec3(uniforms, U::EmissiveFactor, material.emissive);
        }
    }
    // The counter goes in by reference and comes back past the material's textures. A lit Normal
    // draw with every map and no shadow map puts emission on unit 0, base colour on 1, the BRDF
    // table on 2, the specular and diffuse environment on 3 and 4, metallic-roughness on 5,
    // occlusion on 6, normals on 7 and morph texels on 8.
    SetMaterialUniforms(mode, features, shader, material, camera, unit);
    if (!material.unlit && isMode(mode, {Mode::Normal, Mode::ShadowLighting, Mode::Lighting})) {
        SetLightUniforms(shader, camera);
    }
    // The feature follows the primitive's morph targets while the weights come from the caller, so
    // one can be present without the other; targets without weights are fatal.
    if (features.IsEnabled(USE_MORPHING)) {
        if (weights.empty()) {
            ExitMsg(__FILE__, __LINE__, "We have morph targets, but no morph weights!");
        }
        setArray(uniforms, U::MorphWeights, weights);
        // The offsets themselves: the primitive's vertex texels, after every material texture.
        bindTexture(uniforms, U::MorphTargets, unit, GL_TEXTURE_BUFFER, _morph_texels);
    }
}

// Sends only what the pass can use, leaving in steps: a glow draw at once, an unlit material after
// base colour and exposure, a lit one at the end. Each texture moves the shared unit counter on,
// so a new binding shifts the units of those after it.
void RenderContext::SetMaterialUniforms(RenderContextDrawMode mode, const ShaderFeatures& features,
                                        const CachedShader& shader, const Material& material, const Camera& camera,
                                        int32_t& unit) const {
    if (mode == RenderContextDrawMode::Glow) {
        return;
    }
    const ShaderUniforms& uniforms = shader.uniforms;
    if (features.IsEnabled(ALPHAMODE_MASK)) {
        setFloat(uniforms, U::AlphaCutoff, material.alpha_cutoff);
    }
    if (!features.IsEnabled(HAS_INSTANCED_BASE_COLOR)) {
        setVec4(uniforms, U::BaseColorFactor, material.base_color);
    }
    if (material.base_color_texture) {
        bindTexture(uniforms, U::BaseColorSampler, unit, *material.base_color_texture);
        setInt(uniforms, U::BaseColorUVSet, 0);
    }
    setFloat(uniforms, U::Exposure, _exposure);
    if (material.unlit) {
        return;
    }
    // Image-based lighting needs all three textures; a missing one is fatal instead of leaving a
    // sampler on whatever its unit last held.
    if (features.IsEnabled(USE_IBL)) {
        if (!_brdf_lut) {
            ExitMsg(__FILE__, __LINE__, "Missing brdf LUT texture!");
        }
        bindTexture(uniforms, U::BrdfLUT, unit, *_brdf_lut);
        if (!_env_specular) {
            ExitMsg(__FILE__, __LINE__, "Missing env map specular!");
        }
        bindTexture(uniforms, U::SpecularEnvSampler, unit, *_env_specular);
        if (!_env_diffuse) {
            ExitMsg(__FILE__, __LINE__, "Missing env map diffuse!");
        }
        bindTexture(uniforms, U::DiffuseEnvSampler, unit, *_env_diffuse);
        setVec4(uniforms, U::IBLColor, _ibl_color);
        if (features.IsEnabled(USE_TEX_LOD)) {
            setInt(uniforms, U::MipCount, _env_specular->GetMipCount());
        }
    }
    // With a metallic-roughness texture both factors are 1, so the material's own roughness and
    // metallic numbers have no effect. They are sent only when there is no texture and USE_IBL is
    // on.
    if (material.metallic_roughness_texture) {
        bindTexture(uniforms, U::MetallicRoughnessSampler, unit, *material.metallic_roughness_texture);
        setInt(uniforms, U::MetallicRoughnessUVSet, 0);
        setFloat(uniforms, U::RoughnessFactor, 1.0f);
        setFloat(uniforms, U::MetallicFactor, 1.0f);
    } else if (features.IsEnabled(USE_IBL)) {
        setFloat(uniforms, U::RoughnessFactor, material.roughness);
        setFloat(uniforms, U::MetallicFactor, material.metallic);
    }
    if (features.IsAnyEnabled(USE_IBL, USE_PUNCTUAL)) {
        // The camera's world position is the view-space origin taken back through the inverse
        // view: a view that only translates by (0, 0, -5), without shake, gives (0, 0, 5).
        setVec3(uniforms, U::Camera, glm::vec3(glm::inverse(effectiveView(camera)) * glm::vec4(0, 0, 0, 1)));
    }
    if (material.occlusion_texture) {
        bindTexture(uniforms, U::OcclusionSampler, unit, *material.occlusion_texture);
        setInt(uniforms, U::OcclusionUVSet, 0);
        setFloat(uniforms, U::OcclusionStrength, 1.0f);
    }
    if (material.normal_texture) {
        bindTexture(uniforms, U::NormalSampler, unit, *material.normal_texture);
        setInt(uniforms, U::NormalUVSet, 0);
        setFloat(uniforms, U::NormalScale, material.normal_scale);
    }
    // The member is held in hundredths, so 4 reaches the shader as 0.04.
    if (features.IsEnabled(MATERIAL_METALLICROUGHNESS)) {
        setFloat(uniforms, U::F0, _f0 * 0.01f);
    }
}

// Makes room in the light list and in all eight uniform arrays. Clearing a vector keeps its
// capacity, so later draws with up to this many lights fill the arrays without allocating.
void RenderContext::ReserveLights(std::size_t count) {
    _lights.reserve(count);
    LightUniformArrays& arrays = _light_arrays;
    arrays.direction.reserve(count);
    arrays.range.reserve(count);
    arrays.color.reserve(count);
    arrays.intensity.reserve(count);
    arrays.position.reserve(count);
    arrays.inner_cone.reserve(count);
    arrays.outer_cone.reserve(count);
    arrays.type.reserve(count);
}

// Recomputes the arrays for each draw, because they depend on the camera as well as on the lights.
// The watch is created before the arrays are filled and lives to the end of the function, so it
// spans any growth. Without lights the arrays are empty and setArray sends nothing.
void RenderContext::SetLightUniforms(const CachedShader& shader, const Camera& camera) {
    const GrowthWatch watch(_light_arrays.direction, "light uniforms of a draw");
    CollectLightUniforms(_lights, effectiveView(camera), _light_arrays);
    const ShaderUniforms& uniforms = shader.uniforms;
    setArray(uniforms, U::LightDirection, _light_arrays.direction);
    setArray(uniforms, U::LightRange, _light_arrays.range);
    setArray(uniforms, U::LightColor, _light_arrays.color);
    setArray(uniforms, U::LightIntensity, _light_arrays.intensity);
    setArray(uniforms, U::LightPosition, _light_arrays.position);
    setArray(uniforms, U::LightInnerConeCos, _light_arrays.inner_cone);
    setArray(uniforms, U::LightOuterConeCos, _light_arrays.outer_cone);
    setArray(uniforms, U::LightType, _light_arrays.type);
}
