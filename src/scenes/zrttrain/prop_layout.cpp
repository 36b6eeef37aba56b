/*
 * Computes model matrices for the scene's props from plain numbers. The list builders clear and
 * refill a vector owned by the caller, so its storage can be reused, while the monitor functions
 * return single matrices. GLM multiplies each new step on the right, so the step written last acts
 * first on a point.
 */
#include "scenes/zrttrain/prop_layout.h"

#include <array>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kDegrees = 0.017453292f;
// A track value of millions would otherwise allocate without end; no scene shows more.
constexpr size_t kMaxPropCopies = 1 << 16;

glm::mat4 rotated(const glm::mat4& m, float angle, float x, float y, float z) {
    return glm::rotate(m, angle, glm::vec3(x, y, z));
}

}  // namespace

void clown_grid(float numX, float numZ, float step, const glm::vec3& centre, float scale, float angle,
                std::vector<glm::mat4>& matrices) {
    matrices.clear();
    // Counts are compared as floats, so 2.5 gives cells 0, 1 and 2, and NaN gives none. The cap is
    // tested in both loops: the inner test alone would leave the outer one spinning through a huge
    // numX.
    for (int ix = 0; static_cast<float>(ix) < numX && matrices.size() < kMaxPropCopies; ++ix) {
        for (int iz = 0; static_cast<float>(iz) < numZ && matrices.size() < kMaxPropCopies; ++iz) {
            // Centres the row on centre.x: three cells at step 2 stand at -2, 0 and 2, four at -3,
            // -1, 1 and 3. A fractional count shifts it, as 2.5 puts cells at -0.75, 0.25 and 1.25
            // steps.
            const float x = (static_cast<float>(ix) - numX * 0.5f + 0.5f) * step + centre.x;
            const float z = (static_cast<float>(iz) - numZ * 0.5f + 0.5f) * step + centre.z;
            const glm::mat4 placed = glm::scale(glm::translate(glm::mat4(1.0f), {x, centre.y, z}), glm::vec3(scale));
            // The turn acts before the translation, so each copy spins on its own spot and the
            // grid stays aligned.
            matrices.push_back(rotated(placed, angle, 0, 1, 0));
        }
    }
}

void recycling_row(float x, float z, float instances, float dist, std::vector<glm::mat4>& matrices) {
    matrices.clear();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {x, 0.0f, z});
    for (int k = 0; static_cast<float>(k) < instances && matrices.size() < kMaxPropCopies; ++k) {
        // Stored before the step, so the first sign stands exactly at (x, 0, z).
        matrices.push_back(m);
        m = glm::translate(m, {0.0f, 0.0f, dist});
    }
}

void light_box(const glm::vec3& light, float degrees, float scale, float dist, std::vector<glm::mat4>& matrices) {
    const glm::vec3 axis = glm::normalize(glm::vec3(0.1f, 0.3f, 0.8f));
    const glm::mat4 b =
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), light), degrees * kDegrees, axis), glm::vec3(scale));
    const std::array<glm::vec3, 6> sides{{{-dist, 0, 0}, {dist, 0, 0}, {0, -dist, 0}, {0, dist, 0}, {0, 0, -dist},
                                          {0, 0, dist}}};
    matrices.clear();
    // The offset is applied inside b, so it turns and scales with the box: dist 2 at scale 0.5
    // puts a cube 1 unit from the light.
    for (const glm::vec3& side : sides) matrices.push_back(glm::translate(b, side));
}

glm::mat4 crt_screen_orientation() {
    // Leaving out the tilt and scale, the two quarter turns send the plane's y axis to -x, its z
    // axis to y and its x axis to -z.
    glm::mat4 r = rotated(glm::mat4(1.0f), -kHalfPi, 1, 0, 0);
    r = rotated(r, kHalfPi, 0, 0, 1);
    r = glm::scale(r, {1.0f, 0.88f, 0.95f});
    return rotated(r, -0.075f, 1, 0, 0);
}

glm::mat4 crt_matrix(const glm::vec3& lo, const glm::vec3& hi, const CrtPose& pose) {
    const float k = pose.scale;
    // Subtracting the floor gives 0 up to 1 for negative hops too (-0.25 becomes 0.75), so the
    // sine below is not negative and the lift never reverses. A hop of 2.5 is mid-jump, at full
    // hopHeight.
    const float phase = pose.hop - std::floor(pose.hop);
    // Subtracting lo.y x k sets the unturned box on base.y: a lowest point of -20 at scale 0.01 is
    // raised by 0.2. In x and z half the box's size is added, so a box centred on the origin
    // starts at base rather than straddling it.
    const glm::vec3 at{(hi.x - lo.x) * 0.5f * k + pose.base.x,
                       std::sin(phase * kPi) * pose.hopHeight + pose.base.y - lo.y * k,
                       (hi.z - lo.z) * 0.5f * k + pose.base.z};
    glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(k));
    m = rotated(m, pose.angles.x, 1, 0, 0);
    m = rotated(m, pose.angles.y, 0, 1, 0);
    return rotated(m, pose.angles.z, 0, 0, 1);
}

CrtScreenSource crt_screen_source(float value) {
    if (value > 1.5f) return CrtScreenSource::Text;
    if (value > 0.5f) return CrtScreenSource::Ascii;
    return CrtScreenSource::None;
}
