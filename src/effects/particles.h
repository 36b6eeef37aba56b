// Effects::Particles: a fixed cloud of points drawn as camera-facing textured squares with
// additive blending (source alpha, one): star fields and sprite clouds.
//
//   Effects::Particles stars(glm::vec3(1.0f, 0.9f, 0.7f), positions, "");  // "" is the default sprite
//   stars.size = 0.5f;                 // between frames: size, alphas, draw range, model matrix
//   camera.ApplyProjection(...);       // the fixed-function model-view the billboards face
//   stars.render(beats);
//
// The squares face the viewer of the current fixed-function model-view matrix and are `size`
// wide in its units. `render` leaves blending on (additive) and the sprite's target enabled; the
// depth test is off, or on when `depthSort` asks for back-to-front drawing. Construction seeds the
// engine's random generator with 7 (process-wide).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "effects/effect.h"
#include "util/texture/texture.h"

class ShaderProgram;

namespace Effects {

// The sprite drawn when the owner names none.
inline constexpr const char* kDefaultParticleSprite = "data/common/images/own_particle_256.png";

// The particles drawn for a draw range: [first, first + count). Equal start and end draw every
// particle; otherwise start up to the smaller of end and the particle count, none when empty.
struct ParticleRange {
    uint64_t first = 0;
    uint64_t count = 0;
    bool operator==(const ParticleRange&) const = default;
};
ParticleRange particle_draw_range(uint64_t drawStart, uint64_t drawEnd, uint64_t particleCount);

// The camera's right and up axes in model coordinates: the first two rows of the model-view
// matrix's rotation part.
std::pair<glm::vec3, glm::vec3> billboard_axes(const glm::mat4& modelView);

// Fills `order` with the order that draws the positions (already through the model matrix) back to
// front: ascending eye-space z, since the eye looks down negative z. Equal depths keep their order;
// a position without a depth (NaN) is drawn last. `depths` is working room: the caller keeps both
// lists so that sorting a frame allocates nothing once they have grown.
void back_to_front_order(const std::vector<glm::vec3>& positions, const glm::mat4& modelView,
                         std::vector<float>& depths, std::vector<size_t>& order);

// The vertex data of `centres` (one per drawn slot): four vertices per slot in three sections,
// positions (3 floats), texture coordinates (2: (0, 0), (1, 0), (1, 1), (0, 1)) and colours
// (4: the colour with the slot's alpha, 1 when `alphas` is empty).
void fill_particle_vertices(const std::vector<glm::vec3>& centres, const glm::vec3& colour,
                            const std::vector<float>& alphas, std::vector<float>& vertexData);

// Fatal unless the alpha list is empty or holds one alpha per particle.
void check_particle_alphas(size_t alphaCount, size_t particleCount);

class Particles : public Effect {
public:
    static constexpr size_t kFloatsPerParticle = 36;

    struct Particle {
        glm::vec3 start;     // the position given
        glm::vec3 position;  // where it is drawn
        glm::vec3 origin;    // the position given
        glm::vec3 velocity;  // zero: particles do not move by themselves
        glm::vec3 colour;
    };

    // Loads the sprite (an empty path: the default sprite); a sprite that cannot be loaded is fatal.
    Particles(const glm::vec3& colour, const std::vector<glm::vec3>& positions, const std::string& texturePath);
    ~Particles() override;

    void render(double beats) override;

    const std::vector<Particle>& particles() const noexcept { return particles_; }
    const glm::vec3& colour() const noexcept { return colour_; }
    const Texture& sprite() const noexcept { return sprite_; }
    const std::vector<float>& vertexData() const noexcept { return vertexData_; }

    // Set by the owner between frames.
    bool depthSort = false;
    float size = 0.25f;
    glm::mat4 modelMatrix{1.0f};
    uint64_t drawStart = 0;
    uint64_t drawEnd = 0;
    // Empty, or one alpha per particle (another length is fatal at `render`). An alpha belongs to
    // its particle, also when depth sorting reorders the drawing.
    std::vector<float> alphas;

private:
    void init(const std::string& texturePath);
    // Places the drawn positions through the model matrix in the order they are drawn, and the
    // alphas that go with them, into lists kept from frame to frame; returns the positions.
    const std::vector<glm::vec3>& placeDrawnCentres(const glm::mat4& modelView);

    Texture sprite_;
    std::shared_ptr<ShaderProgram> program_;
    std::vector<Particle> particles_;
    glm::vec3 colour_;
    GLuint vertexBuffer_ = 0;
    std::vector<float> vertexData_;
    std::vector<glm::vec3> centres_;
    std::vector<glm::vec3> sortedCentres_;
    std::vector<float> orderedAlphas_;
    std::vector<float> depths_;
    std::vector<size_t> order_;
};

}  // namespace Effects
