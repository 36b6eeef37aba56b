#include "objects3d/variant_preparation.h"

#include <algorithm>
#include <array>
#include <vector>

#include "objects3d/context/feature_selection.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "util/growing_list.h"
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

// How a primitive may be drawn as far as its variant goes: once or instanced, and when instanced
// with or without per-instance base and emission colours. Scenes lay out instances and give them
// colours from their tracks, so every layout is prepared, whatever the world holds at loading.
struct Layout {
    std::size_t matrices;
    bool baseColors;
    bool emissionColors;
};
constexpr std::array<Layout, 5> kLayouts = {{
    {1, false, false},
    {2, false, false},
    {2, true, false},
    {2, false, true},
    {2, true, true},
}};

// Builds the variants of every primitive under `world`'s nodes into `context`.
uint32_t PrepareWorld(Objects3D& world, RenderContext& context, const std::vector<Pass>& passes,
                      std::span<const DebugOutput> debugOutputs, uint32_t depth) {
    uint32_t built = 0;
    for (const std::shared_ptr<SceneNode>& node : world._model.nodes) {
        const auto weights = static_cast<uint32_t>(node->morph_weights.size());
        for (const uint32_t meshIndex : node->meshes) {
            if (meshIndex >= world._model.meshes.size()) continue;
            for (const std::shared_ptr<Primitive>& primitive : world._model.meshes[meshIndex]->primitives) {
                if (!primitive->material) continue;
                const Material& material = *primitive->material;
                for (const DebugOutput debugOutput : debugOutputs) {
                    for (const Pass& pass : passes) {
                        if (PrimitiveSkipsPass(material, pass.mode)) continue;
                        for (const Layout& layout : kLayouts) {
                            DrawFacts facts = GatherDrawFacts(
                                pass.mode, layout.matrices, pass.lights > 0, material, primitive->morph_targets,
                                debugOutput, primitive->normal_stride != 0, primitive->tangent_stride != 0,
                                primitive->color_stride);
                            facts.has_instance_base_colors = layout.baseColors;
                            facts.has_instance_emission_colors = layout.emissionColors;
                            if (context.PrepareVariant(SelectShaderFeatures(facts), pass.mode, pass.lights, weights,
                                                       material)) {
                                ++built;
                            }
                        }
                    }
                }
            }
        }
        if (depth >= kMaxWorldDepth) continue;
        for (const int32_t childIndex : node->child_worlds) {
            if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= world._child_worlds.size()) continue;
            Objects3D& child = *world._child_worlds[static_cast<std::size_t>(childIndex)];
            if (&child == &world) continue;
            built += PrepareWorld(child, context, passes, debugOutputs, depth + 1);
        }
    }
    return built;
}

}  // namespace

uint32_t PrepareShaderVariants(Objects3D& world, const WorldSwitches& switches) {
    const DebugOutput current = world._render_context._debug_output;
    return PrepareShaderVariants(world, std::span(&current, 1), switches);
}

uint32_t PrepareShaderVariants(Objects3D& world, std::span<const DebugOutput> debugOutputs,
                               const WorldSwitches& switches) {
    const PreparationScope preparing;
    world._variants_prepared = true;
    if (!world._model.cameras.empty()) {
        world.MakeGlowTarget();
        if (switches.depthOfField) world.MakeDepthOfFieldTarget();
    }
    // Lists a draw fills take their room now: world matrices as their local lists' room (a scene
    // makes room for its instances ahead), the shadow round robin's a place per light.
    for (const std::shared_ptr<SceneNode>& node : world._model.nodes) {
        reserve_growing(node->world_matrices, node->local_matrices.capacity());
    }
    world.ReserveShadowRoundRobin();
    world._render_context.ReserveLights(world._model.lights.size());
    // Blended meshes are set aside for the end of a pass: their entries are made now, not mid-show.
    world.MakeSetAsideEntries();
    return PrepareWorld(world, world._render_context, WorldPasses(world), debugOutputs, 0);
}

uint32_t PrepareMaterialState(Objects3D& world, Material& material, const std::function<void(Material&)>& change) {
    const Material saved = material;
    change(material);
    const PreparationScope preparing;
    // A material the change makes blend sets its meshes aside: their entries too.
    world.MakeSetAsideEntries();
    const DebugOutput current = world._render_context._debug_output;
    const uint32_t built =
        PrepareWorld(world, world._render_context, WorldPasses(world), std::span(&current, 1), 0);
    material = saved;
    return built;
}

uint32_t PrepareNewWorlds(const WorldSwitches& switches) {
    uint32_t built = 0;
    // Preparing builds no world, so the list stands still while it is walked.
    for (Objects3D* world : Objects3D::_live_worlds) {
        if (!world->_variants_prepared) built += PrepareShaderVariants(*world, switches);
    }
    return built;
}
