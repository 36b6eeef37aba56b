// ParticleEmitter: a node effect that draws a cloud of point sprites streaming from a source point
// towards a disc around a target point, for as long as the music's beat lies in its active window.
//
//   auto emitter = std::make_shared<NodeEffects::ParticleEmitter>(music);
//   ParticleEmitterParams params = emitter->_params;
//   params.target = {0.0f, -20.0f, 0.0f};
//   emitter->SetParams(params);                  // typically every frame, from sync tracks
//   world->GetNode("nozzle")->effects.push_back(emitter);
//
// The particles are recomputed on the CPU at every draw from the parameters and the beat alone (as
// if the generator were re-seeded each time, see particle_cloud.h), so scrubbing the music gives the
// same picture. It is transparent and draws in the Normal and ShadowLighting passes only, once per
// frame after the opaque geometry; its node must give it exactly one world matrix (fatal otherwise).
#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/node_effects/node_effect.h"
#include "objects3d/node_effects/particle_cloud.h"
#include "objects3d/node_effects/particle_emitter_params.h"
#include "util/easydraw/custom_mesh.h"

class Music;
class ShaderProgram;
class Texture;

namespace NodeEffects {

class ParticleEmitter : public NodeEffect {
public:
    // Default parameters, the default sprite loaded and the particle program built.
    explicit ParticleEmitter(Music& music);
    ~ParticleEmitter() override;

    // The particle program: "particles.vert", "particles.geom" and "particles.frag" under
    // "data/effects/particle_emitter/".
    static std::unique_ptr<ShaderProgram> CreateShader();

    // Takes the parameters; the sprite is loaded again only when its path changed.
    void SetParams(const ParticleEmitterParams& params);

    bool IsTransparent() const override { return true; }
    void Draw(RenderContext& context, RenderContextDrawMode mode, const glm::mat4& view,
              const std::vector<glm::mat4>& matrices, const std::shared_ptr<Camera>& camera) override;

    ParticleEmitterParams _params;
    Music& _music;
    // Held by pointer so that a new sprite replaces the old one whole (a texture loads only once).
    std::unique_ptr<Texture> _texture;
    std::unique_ptr<ShaderProgram> _program;
    CustomMesh _mesh;
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec4> _attributes;
    // The particle random source and what it gives, kept while the seed and geometry stay.
    ParticleCloud _cloud;
};

}  // namespace NodeEffects
