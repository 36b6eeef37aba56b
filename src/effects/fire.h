// Effects::Fire: a feedback flame generator. Two 512 x 512 float buffers (or a side the owner
// gives) take turns: each pass
// draws the newest flame image through the fire program into the other buffer, so the flames
// rise and flicker from frame to frame. The mode picks a preset of the program's uniforms.
//
//   Effects::Fire fire(0);                       // needs a current GL context
//   fire.imageTexture = logo;                    // optional fuel, weighed by imageFactor
//   fire.renderFlames(beats);                    // one pass only ...
//   material.texture = fire.flameImage();        // ... and the newest image used elsewhere
//   fire.render(beats);                          // or a pass, then the image over the bound target
//
// A pass leaves blending off and depth testing on. The program keeps the heat in the alpha
// channel and writes the flame colour (plus the shine-through image) in RGB.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "effects/effect.h"

class FBO;
class ShaderProgram;
class Texture;

namespace Effects {

// The uniforms a mode sets: "offset", "flicker", "size" and "samples_multiplier".
struct FirePreset {
    glm::vec2 offset;
    glm::vec2 flicker;
    float size;
    float samplesMultiplier;

    bool operator==(const FirePreset&) const = default;
};

// The preset of modes 0 to 4 (0 and 4 share one); none for any other mode.
std::optional<FirePreset> fire_preset(int32_t mode);

class Fire : public Effect {
public:
    static constexpr int32_t kBufferSize = 512;
    static constexpr const char* kVertexFile = "data/effects/firesl/firesl.vert";
    static constexpr const char* kFragmentFile = "data/effects/firesl/firesl.frag";
    static constexpr const char* kSparkFile = "data/effects/firesl/flames.jpg";

    explicit Fire(int32_t mode, int32_t bufferSize = kBufferSize);
    ~Fire() override;

    // One flame pass: the newest image, through the fire program, into the other buffer.
    void renderFlames(double beats);
    // One flame pass, then its image times `colour` over the unit square of the bound target.
    void render(double beats) override;

    int32_t mode() const noexcept { return mode_; }
    int32_t currentBuffer() const noexcept { return currentBuffer_; }
    // The buffer that holds the newest flame image, and that image.
    FBO& currentFlameBuffer() const { return *flameBuffers_[static_cast<size_t>(currentBuffer_)]; }
    const std::shared_ptr<Texture>& flameImage() const;
    const ShaderProgram& program() const noexcept { return *program_; }

    // Set by the owner at any time.
    std::shared_ptr<Texture> imageTexture;  // optional image on unit 1
    float imageFactor = 0.0f;               // "image_factor": how much the image feeds the flames
    float imageShineThrough = 0.0f;         // "image_shinethrough": how much of it shows over them
    glm::vec4 colour{1.0f};                 // multiplies the flame image in `render`

private:
    // We own these.
    std::unique_ptr<ShaderProgram> program_;
    std::unique_ptr<Texture> sparkTexture_;
    std::array<std::unique_ptr<FBO>, 2> flameBuffers_;

    int32_t currentBuffer_ = 0;
    int32_t mode_;
};

}  // namespace Effects
