#include "objects3d/variant_preparation.h"

#include <algorithm>
#include <array>
#include <vector>

#include "objects3d/context/feature_selection.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "util/light/light.h"
#include "util/log/first_use.h"
#include "util/log/log.h"

namespace {

// Child worlds nest at most this deep in the preparation (the drawing refuses deeper ones).
constexpr uint32_t kMaxWorldDepth = 16;

struct Pass {
    RenderContextDrawMode mode;
    uint32_t lights;
};

// The passes a world's switches can make it draw, with the lights each has.
std::vector<Pass> WorldPasses(const Objects3D& world) {
    const auto all = static_cast<uint32_t>(world._model.lights.size());
    uint32_t enabled = 0;
    for (const auto& light : world._model.lights) {
        if (light->enabled) ++enabled;
    }
    std::vector<Pass> passes = {{RenderContextDrawMode::Glow, 0}, {RenderContextDrawMode::Normal, 0}};
    for (const uint32_t lights : {enabled, all}) {
        if (lights > 0) passes.push_back({RenderContextDrawMode::Normal, lights});
    }
    if (all > 0) {
        passes.push_back({RenderContextDrawMode::ShadowAmbient, 0});
        passes.push_back({RenderContextDrawMode::ShadowDepthWrite, 1});
        passes.push_back({RenderContextDrawMode::ShadowLighting, 1});
    }
    return passes;
}

// Builds the variants of every primitive under `world`'s nodes into `context`, for nodes drawn with
// at least `hostInstances` matrices each.
uint32_t PrepareWorld(Objects3D& world, RenderContext& context, const std::vector<Pass>& passes,
                      std::span<const DebugOutput> debugOutputs, std::size_t hostInstances, uint32_t depth) {
    uint32_t built = 0;
    std::vector<glm::mat4> matrices;
    for (uint32_t index = 0; index < world._model.nodes.size(); ++index) {
        const SceneNode& node = *world._model.nodes[index];
        if (node.meshes.empty() && node.child_worlds.empty()) continue;
        matrices.clear();
        world.GetNodeWorldMatrices(index, matrices);
        // A node placed nowhere yet may be placed later: once at least.
        const std::size_t instances = std::max<std::size_t>(matrices.size(), 1) * hostInstances;
        const auto weights = static_cast<uint32_t>(node.morph_weights.size());
        for (const uint32_t meshIndex : node.meshes) {
            if (meshIndex >= world._model.meshes.size()) continue;
            for (const std::shared_ptr<Primitive>& primitive : world._model.meshes[meshIndex]->primitives) {
                if (!primitive->material) continue;
                const Material& material = *primitive->material;
                for (const DebugOutput debugOutput : debugOutputs) {
                    for (const Pass& pass : passes) {
                        if (PrimitiveSkipsPass(material, pass.mode)) continue;
                        const ShaderFeatures features = SelectShaderFeatures(GatherDrawFacts(
                            pass.mode, instances, pass.lights > 0, material, primitive->morph_targets, debugOutput,
                            primitive->normal_stride != 0, primitive->tangent_stride != 0, primitive->color_stride));
                        if (context.PrepareVariant(features, pass.mode, pass.lights, weights, material)) ++built;
                    }
                }
            }
        }
        if (depth >= kMaxWorldDepth) continue;
        for (const int32_t childIndex : node.child_worlds) {
            if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= world._child_worlds.size()) continue;
            Objects3D& child = *world._child_worlds[static_cast<std::size_t>(childIndex)];
            if (&child == &world) continue;
            built += PrepareWorld(child, context, passes, debugOutputs, instances, depth + 1);
        }
    }
    return built;
}

}  // namespace

uint32_t PrepareShaderVariants(Objects3D& world) {
    const DebugOutput current = world._render_context._debug_output;
    return PrepareShaderVariants(world, std::span(&current, 1));
}

uint32_t PrepareShaderVariants(Objects3D& world, std::span<const DebugOutput> debugOutputs) {
    const PreparationScope preparing;
    world._variants_prepared = true;
    return PrepareWorld(world, world._render_context, WorldPasses(world), debugOutputs, 1, 0);
}

uint32_t PrepareNewWorlds() {
    uint32_t built = 0;
    // Preparing builds no world, so the list stands still while it is walked.
    for (Objects3D* world : Objects3D::_live_worlds) {
        if (!world->_variants_prepared) built += PrepareShaderVariants(*world);
    }
    return built;
}
