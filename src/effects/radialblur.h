// Effects::RadialBlur: adds a radial blur of a texture to the bound target. The texture is drawn
// over the unit square with additive blending (one, one), so its streaks land on what is already
// there; a scene uses it for light rays over its own image. Not the post-processing Radblur,
// which replaces the frame.
//
//   Effects::RadialBlur rays;              // needs a current GL context: builds both programs
//   rays.texture = glowBuffer->_textures[0];
//   rays.params.z = music.get_value("raysStep");
//   rays.colour = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
//   rays.render(beats);                    // leaves blending (one, one) on and depth testing off
//
// The centre (params.x, params.y) is in texture coordinates; the step (params.z) is how far
// towards the centre a streak reaches (0.9: a tenth of the way); with the iterations mode on,
// params.w is the number of samples along each streak.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec4.hpp>

#include "effects/effect.h"

class ShaderProgram;
class Texture;

namespace Effects {

class RadialBlur : public Effect {
public:
    static constexpr const char* kVertexFile = "data/effects/radialblur/radialblur.vert";
    static constexpr const char* kOriginFragmentFile = "data/effects/radialblur/radialblur_origin.frag";
    static constexpr const char* kIterationsFragmentFile = "data/effects/radialblur/radialblur_origin_iterations.frag";

    RadialBlur();
    ~RadialBlur() override;

    // Switches to the program that takes its sample count from params.w, and sets it to n.
    void setIterations(uint32_t n);

    // Throws std::runtime_error when no texture is set.
    void render(double beats) override;

    // The program `render` draws with.
    const ShaderProgram& activeProgram() const noexcept;

    // Set by the owner between frames.
    bool iterationsMode = false;
    std::shared_ptr<Texture> texture;
    glm::vec4 params{0.5f, 0.5f, 0.9f, 100.0f};  // sent as "RadialBlurParams": centre x, y, step, iterations
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};    // sent as "color"

private:
    // We own both programs.
    std::unique_ptr<ShaderProgram> originProgram_;
    std::unique_ptr<ShaderProgram> iterationsProgram_;
};

}  // namespace Effects
