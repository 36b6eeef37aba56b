// Where the spectrum train's boxes go and what colour each level is. Pure functions: boxes are
// handed to a callback with their matrix and level (0 = the bottom box), so the caller decides where
// they are kept.
//
// Matrices are column-major and built as written: in Sc(K) x T(o) x Ry(a) x T(x, y, 0) the
// rightmost factor applies first to the box's own vertices. Within a row of C bands, band b sits at
// x = (b - C / 2 + 0.5) x spacing and level k at y = k x spacing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Effects::fftrain {

using AddBox = std::function<void(const glm::mat4& matrix, int32_t level)>;

struct BoxStyle {
    float spacing = 2.05f;   // distance between boxes and rows, height of a level
    float boxScale = 0.1f;   // uniform scale of each box
    bool floor = true;       // the bottom box (level 0) is drawn
};

// The train of history rows (no follow points): rows[0] is the newest.
struct TrainPlacement {
    float xOffset = 0.0f;
    float zOffset = 80.0f;
    float yOffsetPerRow = 0.01f;
    float angleDegrees = 0.0f;         // turn per row
    bool moving = true;                // the start walks one step per snapshot since beat 0 (none before)
    int64_t snapshotsSinceStart = 0;   // truncate(snapshots per beat x beats)
};
void layout_train(const std::vector<std::vector<int32_t>>& rows, const BoxStyle& style,
                  const TrainPlacement& placement, const AddBox& addBox);

// Removes each point that equals the one before it.
void remove_repeated_points(std::vector<glm::vec3>& points);

// The heading about Y (radians, atan2(d.x, d.z)) of a path of at least three points at each point,
// along d = point 2 - point 0 at the first point, point j - point j-2 at the last and half of
// point j+1 - point j-1 between. A direction with no horizontal part keeps the heading before it.
std::vector<float> follow_headings(const std::vector<glm::vec3>& points);

// The follow point the piece has reached at `beats`: truncate(60 / (seconds x BPM) x beats x N),
// at most N - 1; negative before beat 0.
int64_t follow_point_index(double beats, double lengthSeconds, double bpm, size_t pointCount) noexcept;

// Boxes along a follow path from point `reached` back to point 0: not moving, each point shows its
// own heights; moving, point reached - m shows history row m while there are rows. A box is
// T(point) x Ry(heading) x Sc(K) x T(x, y, 0).
void layout_follow(const std::vector<glm::vec3>& points, const std::vector<float>& headings,
                   const std::vector<std::vector<int32_t>>& pointHeights,
                   const std::vector<std::vector<int32_t>>& historyRows, int64_t reached, bool moving,
                   const BoxStyle& style, const AddBox& addBox);

// The colour tracks: hues in degrees, saturations and lightnesses in percent.
struct LevelColourSettings {
    float emission = 0.4f;     // emission colour = base colour x this
    float baseLight = 0.0f;    // lightness of level 0
    float lowHue = 225.0f;
    float lowSat = 100.0f;
    float lowLight = 16.0f;
    float highHue = 180.0f;
    float highSat = 36.0f;
    float highLight = 100.0f;
    float colorRange = 12.0f;  // levels over which the colour goes from low to high
};

struct LevelColours {
    std::vector<glm::vec4> base;      // (r, g, b, 1)
    std::vector<glm::vec4> emission;  // (r, g, b) x emission, alpha 1
};

// The colours of levels 0 .. levels - 1: level 0 the low hue and saturation at the base lightness,
// level k >= 1 from low to high over colorRange levels (a range of 0 or less, or NaN, is the high
// colour at once).
LevelColours level_colours(int32_t levels, const LevelColourSettings& settings);
// The same into two lists that keep their storage (for every frame's use).
void level_colours(int32_t levels, const LevelColourSettings& settings, std::vector<glm::vec4>& base,
                   std::vector<glm::vec4>& emission);

}  // namespace Effects::fftrain
