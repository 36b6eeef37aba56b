// Primitive::Draw: one primitive in one pass of the 3D renderer.

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include "objects3d/context/render_context.h"
#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "util/log/exit_msg.h"
#include "util/shaderprogram/vertex_attrib.h"

bool PrimitiveSkipsPass(const Material& material, RenderContextDrawMode mode) {
    switch (mode) {
    case RenderContextDrawMode::ShadowDepthWrite: return material.unlit || material.alpha_mode == AlphaMode::Blend;
    case RenderContextDrawMode::ShadowLighting: return material.unlit;
    default: return false;
    }
}

void Primitive::Draw(RenderContext& context, RenderContextDrawMode mode, const glm::mat4& view,
                     const std::vector<glm::mat4>& matrices, const std::shared_ptr<Camera>& camera,
                     const std::vector<float>& weights, bool forceDoubleSided, uint64_t matricesStamp) {
    if (!material) {
        ExitMsg(__FILE__, __LINE__, "Primitive::Draw called without material being set first");
    }
    if (PrimitiveSkipsPass(*material, mode)) {
        return;
    }
    if (normal_stride != 0 && normal_stride != 3) {
        ExitMsg(__FILE__, __LINE__, "Unexpected normals stride of {}", normal_stride);
    }
    if (tangent_stride != 0 && tangent_stride != 3) {
        ExitMsg(__FILE__, __LINE__, "Unexpected tangets stride of {}", tangent_stride);
    }
    context._has_normals = normal_stride != 0;
    context._has_tangents = tangent_stride != 0;

    // Instance data follows the frame and the matrix list: a primitive drawn at several nodes in one
    // frame gets each node's matrices. A stamp is never handed out twice, so a frame counter that
    // happens to match (another world's context, a counter that went round) never leaves stale
    // ones behind either.
    if (instance_frame != context._frame || matricesStamp == 0 || matricesStamp != instance_stamp) {
        const std::size_t n = matrices.size();
        if (n > 0) {
            instance_count = static_cast<int32_t>(n);
            gpu_mesh.set_instance_matrices(static_cast<uint32_t>(n * 16), glm::value_ptr(matrices.front()));
            const auto& baseColors = material->instance_base_colors;
            if (!baseColors.empty()) {
                if (baseColors.size() != n) {
                    ExitMsg(__FILE__, __LINE__, "Material {}: Instance base colors size {} differs from matrices size {}",
                            material->name, baseColors.size(), n);
                }
                gpu_mesh.set_attribute(VertexAttribInstancedBaseColor, 4, static_cast<uint32_t>(n * 4),
                                       glm::value_ptr(baseColors.front()), 1);
            }
            const auto& emissionColors = material->instance_emission_colors;
            if (!emissionColors.empty()) {
                if (emissionColors.size() != n) {
                    ExitMsg(__FILE__, __LINE__, "Instance emission colors size {} differs from matrices size {}",
                            emissionColors.size(), n);
                }
                gpu_mesh.set_attribute(VertexAttribInstancedEmissionColor, 3, static_cast<uint32_t>(n * 3),
                                       glm::value_ptr(emissionColors.front()), 1);
            }
        }
        instance_frame = context._frame;
        instance_stamp = matricesStamp;
    }
    context._colors_stride = color_stride;

    // The buffers go up before the set-up so that the morph texels exist when it binds them.
    UpdateBufferObjects();
    context._morph_texels = gpu_mesh.texel_texture;
    context.SetUpContext(mode, view, matrices, material, camera, morph_targets, weights, forceDoubleSided);
    gpu_mesh.draw(draw_mode);
    glDepthMask(GL_TRUE);
}
