/*
 * Generates a repeatable column of spinning copies by walking one number sequence and handing each
 * matrix to the caller's callback. No state survives a call.
 */
#include "scenes/zrttrain/rasta_column.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr double kSeed = 8361.234;
constexpr double kStepFactor = 1.73;
constexpr double kStepModulus = 1000000.0;
constexpr double kSpinFactor = -0.00005;
// A runaway count would otherwise allocate without end; no column shows more.
constexpr int32_t kMaxSpriteCopies = 1 << 16;

// fmod that answers 0 instead of NaN for a zero divisor.
double remainder_or_zero(double value, double divisor) {
    return divisor == 0.0 ? 0.0 : std::fmod(value, divisor);
}

}  // namespace

void rasta_column(int32_t n, const glm::vec3& base, double yRange, double rotSpeed, double beat,
                  const std::function<void(size_t sprite, const glm::mat4& matrix)>& place) {
    // Restarting from the seed gives copy i the same height and spin rate in every frame, even
    // when n changes.
    double t = kSeed;
    for (int32_t i = 0; i < n && i < kMaxSpriteCopies; ++i) {
        // With yRange 10 the first copy sits 1.234 above base.y, and the second, from t =
        // 14464.93, about 4.93.
        const auto y = static_cast<float>(remainder_or_zero(t, yRange) + base.y);
        // fmod keeps the sign of the dividend, so the negative factor makes each rate zero or
        // negative for a positive rotSpeed.
        const auto angle = static_cast<float>(remainder_or_zero(t * kSpinFactor, rotSpeed) * beat);
        const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(base.x, y, base.z));
        place(static_cast<size_t>(i) % kRastaSpriteCount, glm::rotate(moved, angle, glm::vec3(1.0f, 0.0f, 0.0f)));
        // The modulus keeps t below a million, where repeated multiplication would otherwise grow
        // without limit.
        t = std::fmod(t * kStepFactor, kStepModulus);
    }
}
