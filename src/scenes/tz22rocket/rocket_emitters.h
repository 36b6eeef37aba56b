// The rocket scenes' particle emitters: four sets (engine exhaust, fumes and ground smoke of the
// launch, the two nozzles of the stage separation), each made from one start block and driven
// every frame by the tracks of its prefix ("emtr", "fume", "smok"; the nozzles share "emtr").
//
//   openEmitterTracks(music, EmitterSet::Engine);
//   auto emitter = attachEmitter(music, *nozzleNode, startBlock(EmitterSet::Engine, 1), true);
//   // every frame:
//   driveEmitter(*emitter, EmitterSet::Engine, readEmitterTracks(music, EmitterSet::Engine), true);
//
// Each update starts from the emitter's current block, so what no track drives (the active beat
// window, the seed and, outside the smoke, the origin, cone and blending) keeps its start value.
#pragma once

#include <cstdint>
#include <memory>

#include "objects3d/node_effects/particle_emitter_params.h"

class Music;
class SceneNode;
namespace NodeEffects {
class ParticleEmitter;
}

enum class EmitterSet { Engine, Fume, Smoke, Nozzle };

// What a set's tracks say this frame (a set without a Source, Angle or Additive track keeps 0).
struct EmitterTrackValues {
    float source = 0.0f;
    float target = 90.0f;
    float size = 3.0f;
    float velMin = 3.5f;
    float velMax = 29.5f;
    float gravity = 2.0f;
    float centering = 0.7f;
    float numParticles = 20000.0f;
    float angle = 0.0f;
    float alpha = 0.1f;
    float additive = 0.0f;
};

// The seed of engine and fume emitter `key` (1 to 4).
uint32_t emitterSeed(int32_t key);

// The set's start block for emitter `key` (engine and fume: 1 to 4, seeded per key, key 2 with its
// own window; nozzle: 1 for A, 2 for B; smoke: 1).
ParticleEmitterParams startBlock(EmitterSet set, int32_t key);

// A track value as a particle count: truncated toward zero; below zero, not a number or past the
// 32-bit range it is clamped to 0 or to the largest 32-bit count.
uint64_t particleCount(float value);

// Writes the track-driven fields of the set into the block. `keepAlpha`: the block's alpha stays
// (the launch's first engine keeps its start alpha whatever "emtrAlpha" says).
void applyEmitterTracks(ParticleEmitterParams& block, EmitterSet set, const EmitterTrackValues& values,
                        bool keepAlpha);

// Opens the set's tracks with their defaults (the nozzles open the "emtr" tracks).
void openEmitterTracks(Music& music, EmitterSet set);
EmitterTrackValues readEmitterTracks(const Music& music, EmitterSet set);

// A new emitter with the block, appended to the node's effects; a nozzle node's own marker meshes
// are dropped first when `clearMeshes` is set.
std::shared_ptr<NodeEffects::ParticleEmitter> attachEmitter(Music& music, SceneNode& node,
                                                            const ParticleEmitterParams& block, bool clearMeshes);

// One frame's update: the tracks applied to the emitter's current block.
void driveEmitter(NodeEffects::ParticleEmitter& emitter, EmitterSet set, const EmitterTrackValues& values,
                  bool keepAlpha);
