/*
 * Converts flattened drawings into world-space points and beats into animation values. Train paths
 * are laid on the floor one list per path, while a star drawing becomes a single list of
 * positions. trainStep() and starAlphas() depend only on their arguments, so the same beat gives
 * the same result after a jump in the music.
 */
#include "scenes/marlin23/drawing_trace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "util/float_to_int.h"
#include "util/vectorengine/path.h"

std::vector<glm::vec3> followPoints(const std::vector<glm::vec3>& flat) {
    std::vector<glm::vec3> points;
    points.reserve(flat.size());
    for (const glm::vec3& p : flat) points.emplace_back(p.x, 0.0f, p.y);
    return points;
}

std::vector<std::vector<glm::vec3>> traceFollowPaths(const std::vector<std::unique_ptr<Vectors::Path>>& paths,
                                                     float maxStep) {
    std::vector<std::vector<glm::vec3>> traced;
    traced.reserve(paths.size());
    for (const std::unique_ptr<Vectors::Path>& path : paths) traced.push_back(followPoints(path->flatten(maxStep)));
    return traced;
}

glm::vec3 starPosition(const glm::vec3& flat) {
    // The translation is applied before the scale, so the offsets grow fivefold too: the flat
    // point (1, 2) lands at (25, -1, -30).
    static const glm::mat4 place =
        glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(5.0f)), glm::vec3(4.0f, 0.0f, -8.0f));
    return glm::vec3(place * glm::vec4(flat.x, -0.2f, flat.y, 1.0f));
}

std::vector<glm::vec3> starPositions(const std::vector<glm::vec3>& flat) {
    std::vector<glm::vec3> stars;
    stars.reserve(flat.size());
    for (const glm::vec3& p : flat) stars.push_back(starPosition(p));
    return stars;
}

// Truncation makes step 0 span both sides of beat 0: -0.05 and 0.05 beats both give 0.
int32_t trainStep(double beats) { return truncate_to_int(beats * 16.0); }

void starAlphas(size_t count, double beats, std::vector<float>& alphas) {
    alphas.resize(count);
    const auto n = static_cast<float>(count);
    for (size_t i = 0; i < count; ++i) {
        const double fraction = static_cast<float>(i) / n;
        // The fourth power removes the sign and narrows the peaks, so the pattern repeats every
        // two beats with two bright spots along the list. Of 8 stars, star 2 is at 1 and star 0 at
        // the 0.2 floor on beat 0; on beat 1 they have swapped.
        const double wave = std::pow(std::sin(2.0 * std::numbers::pi * fraction + beats * std::numbers::pi / 2.0), 4.0);
        alphas[i] = static_cast<float>(std::max(0.2, wave));
    }
}
