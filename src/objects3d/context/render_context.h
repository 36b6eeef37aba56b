// RenderContext: the per-world draw state of the 3D renderer and its cache of shader variants.
//
//   RenderContext context;                       // reads the shader pieces once per process
//   context._brdf_lut = lut;  context._env_diffuse = diffuse;  context._env_specular = specular;
//   context._lights = {keyLight};
//   primitive->Draw(context, RenderContextDrawMode::Normal, view, {model}, camera, {}, false);
//
// Every primitive draw goes through SetUpContext: the draw is described as a feature set, the set,
// the light count and the morph-weight count select a cached variant (composed from the pieces and
// compiled on a miss), and the variant is bound with the matrices, GL state, material, environment,
// light and morph uniforms of the pass. Nothing is restored afterwards. Fields carry the engine's
// underscore names: the world and the scene-graph drawing write them between draws.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/context/feature_selection.h"
#include "objects3d/context/light_uniforms.h"
#include "objects3d/context/render_context_draw_mode.h"
#include "objects3d/context/render_context_shader_pieces.h"
#include "objects3d/context/shader_features.h"
#include "objects3d/context/shader_uniforms.h"

class Camera;
class Light;
class Material;
class ShaderProgram;
class Texture;
class TextureCube;
struct MorphTarget;

// One cached variant: the program (owned) and its uniform locations.
struct CachedShader {
    std::unique_ptr<ShaderProgram> program;
    ShaderUniforms uniforms;
};

// The facts of one draw of a primitive (its normals, tangents, colour stride and morph targets) with
// a material, a pass, a count of model matrices and lights present or not: what
// SelectShaderFeatures reads.
DrawFacts GatherDrawFacts(RenderContextDrawMode mode, std::size_t matrixCount, bool hasLights, const Material& material,
                          const std::vector<MorphTarget>& morphTargets, DebugOutput debugOutput, bool hasNormals,
                          bool hasTangents, uint32_t colorsStride);

class RenderContext {
public:
    RenderContext();
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // The features of one draw from the pass, its model matrices, the material, the primitive's
    // morph targets and the debug view, with `_lights`, `_has_normals`, `_has_tangents` and
    // `_colors_stride`.
    ShaderFeatures BuildShaderFeatures(RenderContextDrawMode mode, const std::vector<glm::mat4>& matrices,
                                       const Material& material, const std::vector<MorphTarget>& morphTargets,
                                       DebugOutput debugOutput) const;

    // Builds the variant of these features, light and weight counts now unless the cache holds it
    // (the loading's preparation, objects3d/variant_preparation.h); true when it was built.
    bool PrepareVariant(const ShaderFeatures& features, RenderContextDrawMode mode, uint32_t lightCount,
                        uint32_t weightCount, const Material& material);

    // Selects, binds and feeds the variant for one primitive in one pass (see the header comment).
    // Fatal for the misuses the renderer checks (a model-matrix count that does not fit, shadow
    // maps without their pass, missing environment textures, morph targets without weights) and
    // when a variant cannot be made ("SetUpContext: Failed to create shader: {}"); any other
    // exception comes back as std::runtime_error("Failed to set up {mode} shader: {what}").
    void SetUpContext(RenderContextDrawMode mode, const glm::mat4& view, const std::vector<glm::mat4>& matrices,
                      const std::shared_ptr<Material>& material, const std::shared_ptr<Camera>& camera,
                      const std::vector<MorphTarget>& morphTargets, const std::vector<float>& weights,
                      bool forceDoubleSided);

    // Steps of SetUpContext: the material, environment and camera uniforms (nothing in Glow), with
    // `unit` the next free texture unit; the light arrays of `_lights`.
    void SetMaterialUniforms(RenderContextDrawMode mode, const ShaderFeatures& features, const CachedShader& shader,
                             const Material& material, const Camera& camera, int32_t& unit) const;
    void SetLightUniforms(const CachedShader& shader, const Camera& camera);

    // The variant bound by the last SetUpContext (nullptr before the first).
    ShaderProgram* current_program() const noexcept { return _current_program; }

    uint64_t _frame = 0;
    bool _has_normals = false;
    bool _has_tangents = false;
    uint32_t _colors_stride = 0;
    bool _shadow_map_bound = false;
    float _exposure = 1.0f;
    float _f0 = 0.04f;  // percent: the shaders get _f0 x 0.01
    float _shadow_strength = 0.75f;
    glm::vec3 _ambient{0.3f, 0.3f, 0.3f};
    glm::vec4 _ibl_color{1.0f, 1.0f, 1.0f, 1.0f};
    std::unordered_map<uint64_t, CachedShader> _shader_cache;
    std::vector<std::shared_ptr<Light>> _lights;
    RenderContextShaderPieces _shader_pieces;
    std::shared_ptr<TextureCube> _env_diffuse;
    std::shared_ptr<TextureCube> _env_specular;
    std::shared_ptr<TextureCube> _env_skybox;
    std::shared_ptr<Texture> _brdf_lut;
    DebugOutput _debug_output = DebugOutput::None;
    // The vertex-texel texture of the primitive being drawn (its morph offsets), 0 for none; written
    // by Primitive::Draw before each SetUpContext and bound for variants with morph targets.
    uint32_t _morph_texels = 0;

    // Room for the lights of `count` lights, in the pass's list and in the uniforms every draw
    // fills, so that no draw grows them.
    void ReserveLights(std::size_t count);

private:
    CachedShader& FetchShader(uint64_t key, const ShaderFeatures& features, RenderContextDrawMode mode,
                              uint32_t lightCount, uint32_t weightCount, const Material& material);
    void SetUpBoundShader(RenderContextDrawMode mode, const glm::mat4& view, const std::vector<glm::mat4>& matrices,
                          const Material& material, const Camera& camera, const std::vector<float>& weights,
                          bool forceDoubleSided, const ShaderFeatures& features, const CachedShader& shader);

    ShaderProgram* _current_program = nullptr;
    LightUniformArrays _light_arrays;  // reused by every draw
};
