/*
 * Computes where each box goes and what colour each level has, without touching the scene:
 * matrices leave through the addBox callback and colours through vectors. One layout walks a
 * turning path row by row, the other places rows on follow points with their headings, and both
 * stack the boxes of a row through add_row().
 */
#include "effects/fftrain/fftrain_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "effects/fftrain/fftrain_spectrum.h"
#include "util/color.h"

namespace Effects::fftrain {

namespace {

constexpr glm::vec3 kYAxis(0.0f, 1.0f, 0.0f);

// The boxes of one row of band heights on top of `base` (the row's own transform).
void add_row(const glm::mat4& base, const std::vector<int32_t>& heights, const BoxStyle& style, const AddBox& addBox) {
    const auto columns = static_cast<float>(heights.size());
    // Without the floor, level 0 is left out but the others keep their height: a band of 3 draws
    // levels 1 and 2. A band of 0 draws nothing either way.
    const int32_t firstLevel = style.floor ? 0 : 1;
    for (size_t band = 0; band < heights.size(); ++band) {
        // Centres the row on x = 0: 16 bands at spacing 2.05 run from -15.375 to 15.375.
        const float x = (static_cast<float>(band) - columns * 0.5f + 0.5f) * style.spacing;
        for (int32_t level = firstLevel; level < heights[band]; ++level) {
            const float y = static_cast<float>(level) * style.spacing;
            addBox(base * glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)), level);
        }
    }
}

// m^n by repeated squaring, in double precision: the walk of a long piece takes a million steps and
// more, which one by one would be slow and drift in single precision.
glm::dmat4 matrix_power(glm::dmat4 m, int64_t n) {
    glm::dmat4 result(1.0);
    while (n > 0) {
        // m holds successive squares, and each set bit of n multiplies one in: 13 is binary 1101,
        // so the result is m * m^4 * m^8. A count of 0 or less returns the identity.
        if ((n & 1) != 0) {
            result = result * m;
        }
        m = m * m;
        n >>= 1;
    }
    return result;
}

}  // namespace

void layout_train(const std::vector<std::vector<int32_t>>& rows, const BoxStyle& style,
                  const TrainPlacement& placement, const AddBox& addBox) {
    const double theta = static_cast<double>(placement.angleDegrees) * std::numbers::pi / 180.0;
    glm::dmat4 walk = glm::translate(glm::dmat4(1.0), glm::dvec3(placement.xOffset, 0.0, placement.zOffset));
    double angle = 0.0;
    if (placement.moving) {
        const glm::dmat4 step = glm::rotate(glm::translate(glm::dmat4(1.0), glm::dvec3(0.0, 0.0, style.spacing)),
                                            -theta, glm::dvec3(0.0, 1.0, 0.0));
        // Times before the start count as no steps.
        const int64_t steps = std::max<int64_t>(placement.snapshotsSinceStart, 0);
        walk = walk * matrix_power(step, steps);
        // The newest row's heading: after 3 steps at 10 degrees it is 10 - 30 = -20 degrees, and
        // the row behind it has -10.
        angle = theta - static_cast<double>(steps) * theta;
    }
    // Undoes one forward step apart from the lift in y. A given snapshot's row therefore stays at
    // its place along the path while the train moves on, rising by yOffsetPerRow with each new
    // snapshot.
    const glm::dmat4 nextRow = glm::translate(glm::rotate(glm::dmat4(1.0), theta, glm::dvec3(0.0, 1.0, 0.0)),
                                              glm::dvec3(0.0, placement.yOffsetPerRow, -style.spacing));
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(style.boxScale));
    for (const std::vector<int32_t>& row : rows) {
        const glm::vec3 origin(walk * glm::dvec4(0.0, 0.0, 0.0, 1.0));
        // The scale is outermost, so it shrinks positions as well as boxes: a z offset of 80 at a
        // box scale of 0.1 ends up at 8. The walk supplies only the origin; the heading comes from
        // angle.
        const glm::mat4 base = glm::rotate(scale * glm::translate(glm::mat4(1.0f), origin), static_cast<float>(angle),
                                           kYAxis);
        add_row(base, row, style, addBox);
        walk = walk * nextRow;
        angle += theta;
    }
}

void remove_repeated_points(std::vector<glm::vec3>& points) {
    // Removes only exact repeats that are neighbours; a path may return to an earlier point.
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

std::vector<float> follow_headings(const std::vector<glm::vec3>& points) {
    std::vector<float> headings;
    // The end points below reach two places along the list, which needs at least three points.
    if (points.size() < 3) {
        return headings;
    }
    headings.reserve(points.size());
    const size_t last = points.size() - 1;
    for (size_t j = 0; j <= last; ++j) {
        glm::vec3 direction;
        if (j == 0) {
            direction = points[2] - points[0];
        } else if (j == last) {
            direction = points[j] - points[j - 2];
        } else {
            direction = (points[j + 1] - points[j - 1]) * 0.5f;
        }
        const bool horizontal = direction.x != 0.0f || direction.z != 0.0f;
        const float previous = headings.empty() ? 0.0f : headings.back();
        // The angle about Y that turns +Z towards the path, so +X gives a quarter turn. A purely
        // vertical stretch has no heading and keeps the previous one, or 0 at the first point.
        headings.push_back(horizontal ? std::atan2(direction.x, direction.z) : previous);
    }
    return headings;
}

int64_t follow_point_index(double beats, double lengthSeconds, double bpm, size_t pointCount) noexcept {
    // The share of the piece played times the number of points: 120 seconds at 120 bpm are 240
    // beats, so beat 61 of a path of 100 points gives 25.4 and index 25. Past the end it stays on
    // the last point; with no points it is at most -1.
    const int64_t reached =
        truncate_index(60.0 / (lengthSeconds * bpm) * beats * static_cast<double>(pointCount));
    return std::min(reached, static_cast<int64_t>(pointCount) - 1);
}

void layout_follow(const std::vector<glm::vec3>& points, const std::vector<float>& headings,
                   const std::vector<std::vector<int32_t>>& pointHeights,
                   const std::vector<std::vector<int32_t>>& historyRows, int64_t reached, bool moving,
                   const BoxStyle& style, const AddBox& addBox) {
    const int64_t lastPoint = std::min<int64_t>(reached, static_cast<int64_t>(std::min(points.size(), headings.size())) - 1);
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(style.boxScale));
    const auto base = [&](int64_t point) {
        const auto p = static_cast<size_t>(point);
        // Here the scale is innermost, so follow points are in unscaled coordinates and only the
        // boxes and their spacing shrink.
        return glm::rotate(glm::translate(glm::mat4(1.0f), points[p]), headings[p], kYAxis) * scale;
    };
    if (!moving) {
        for (int64_t point = std::min<int64_t>(lastPoint, static_cast<int64_t>(pointHeights.size()) - 1); point >= 0;
             --point) {
            add_row(base(point), pointHeights[static_cast<size_t>(point)], style, addBox);
        }
        return;
    }
    // The newest row sits on the reached point and older ones on the points before it, stopping at
    // the path's start: with point 5 reached, at most rows 0 to 5 are drawn.
    for (size_t m = 0; m < historyRows.size() && lastPoint - static_cast<int64_t>(m) >= 0; ++m) {
        add_row(base(lastPoint - static_cast<int64_t>(m)), historyRows[m], style, addBox);
    }
}

LevelColours level_colours(int32_t levels, const LevelColourSettings& settings) {
    LevelColours colours;
    level_colours(levels, settings, colours.base, colours.emission);
    return colours;
}

void level_colours(int32_t levels, const LevelColourSettings& settings, std::vector<glm::vec4>& base,
                   std::vector<glm::vec4>& emission) {
    const auto count = static_cast<size_t>(std::max(levels, 0));
    // Clearing keeps the capacity, so repeated calls can refill the tables without allocating.
    base.clear();
    emission.clear();
    base.reserve(count);
    emission.reserve(count);
    const glm::vec3 low(settings.lowHue / 360.0f, settings.lowSat / 100.0f, settings.lowLight / 100.0f);
    const glm::vec3 high(settings.highHue / 360.0f, settings.highSat / 100.0f, settings.highLight / 100.0f);
    for (size_t level = 0; level < count; ++level) {
        // Level 0, the floor, takes the low hue and saturation but its own lightness.
        glm::vec3 hsl(low.x, low.y, settings.baseLight / 100.0f);
        if (level >= 1) {
            float t = 1.0f;
            if (settings.colorRange > 0.0f) {
                // With a range of 12, level 1 has the low colour, level 7 is halfway and level 13
                // onwards has the high one. A range of 0 or less gives the high colour from level
                // 1.
                t = std::clamp(static_cast<float>(level - 1) / settings.colorRange, 0.0f, 1.0f);
            }
            // The hue is blended as a plain number, not the short way round the circle: 350 to 10
            // passes through 180.
            hsl = low * (1.0f - t) + high * t;
        }
        const glm::vec3 rgb = hsl_to_rgb(hsl);
        base.emplace_back(rgb, 1.0f);
        emission.emplace_back(rgb * settings.emission, 1.0f);
    }
}

}  // namespace Effects::fftrain
