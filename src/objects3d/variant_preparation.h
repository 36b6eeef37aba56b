// Builds, while the loading screen shows, the shader variants a 3D world's passes will ask its render
// context for, so that no frame of the show compiles one.
//
//   PrepareNewWorlds(switches);      // after a scene's init: every live world not yet prepared
//   PrepareShaderVariants(world);    // one world (again, after a scene changed its store)
//
// The walk covers every primitive of the world and of the worlds it shows, with its material and
// morph weights, drawn once or instanced (with and without per-instance colours), in every pass the
// switches that tracks and scenes set can make it draw: the glow pre-pass, the unshadowed pass with
// the enabled lights, with all lights and with none, and the shadowed passes (ambient, shadow depth,
// shadowed light) when the world has lights. A world with a camera also gets its glow target, and
// its depth-of-field target when the production's tracks can switch focus on, and the set-aside
// entries of its blended meshes. A variant no walk foresaw is still built at its first draw (and
// logged there by name).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "objects3d/context/render_context_draw_mode.h"

class Material;
class Objects3D;

// What the production's common tracks can switch on in any world with a camera.
struct WorldSwitches {
    bool depthOfField = false;
};

// The number of variants built: for the render context's debug view, or for each of `debugOutputs`
// (a viewer whose keys switch the view).
uint32_t PrepareShaderVariants(Objects3D& world, const WorldSwitches& switches = {});
uint32_t PrepareShaderVariants(Objects3D& world, std::span<const DebugOutput> debugOutputs,
                               const WorldSwitches& switches = {});
uint32_t PrepareNewWorlds(const WorldSwitches& switches = {});

// For a scene whose tracks switch a material's state (unlit, alpha mode, textures): the world's
// variants once more with the material as `change` leaves it, and the set-aside entries of the
// meshes it then sets aside; then the material is as it was.
uint32_t PrepareMaterialState(Objects3D& world, Material& material, const std::function<void(Material&)>& change);
