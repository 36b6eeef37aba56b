/*
 * Prepares a point cloud for drawing as twinkling stars: the points are centred once, while the
 * alphas and the draw limit are cheap enough to recompute per frame.
 */
#include "scenes/tz22starsystem/star_field.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "util/float_to_int.h"

std::vector<glm::vec3> centredStars(const std::vector<glm::vec3>& points) {
    // front() below needs at least one point.
    if (points.empty()) return {};
    glm::vec3 low = points.front();
    glm::vec3 high = points.front();
    for (const glm::vec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // The middle of the extremes, not the mean: x from 2 to 10 gives 6 and ends up as -4 to 4,
    // however the points cluster.
    const glm::vec3 centre = (low + high) / 2.0f;
    std::vector<glm::vec3> stars;
    stars.reserve(points.size());
    for (const glm::vec3& p : points) stars.push_back(p - centre);
    return stars;
}

void twinkleAlphas(size_t count, double beats, std::vector<float>& alphas) {
    alphas.resize(count);
    const float time = static_cast<float>(beats);
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<float>(i);
        // wave stays within 0.4 to 1, so the cubed alpha runs from 0.064 to 1 and no star goes
        // fully dark. The index term scatters the phases; a full cycle takes 2 pi / 0.3, about 21
        // beats.
        const float wave = std::sin(std::cos(index) * index * 21.3f + 0.3f * time) * 0.3f + 0.7f;
        alphas[i] = wave * wave * wave;
    }
}

uint64_t starDrawEnd(float drawCount) {
    // Clamped before the cast, since a negative value would wrap to a huge unsigned end.
    return static_cast<uint64_t>(std::max(truncate_to_int(drawCount), 0));
}
