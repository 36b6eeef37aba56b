/*
 * Computes the placement matrix and colour of every ball from a plain settings struct. The tracks
 * are read into BallGridSettings first, and build_ball_grid then works from that struct alone,
 * without access to the music. It fills both output lists in the same innermost loop, so entry i
 * of each belongs to the same ball. The loop order is part of the look, because the rotation
 * accumulates from one ball to the next.
 */
#include "scenes/rtballs/ball_grid.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec3.hpp>

#include "util/color.h"
#include "util/music/music.h"

const std::vector<SceneTrack>& ball_grid_tracks() {
    static const std::vector<SceneTrack> kTracks{
        {"rtblPosX", 0.0f},    {"rtblPosY", 0.0f},     {"rtblPosZ", 0.0f},  {"rtblNumX", 5.0f},
        {"rtblNumY", 5.0f},    {"rtblNumZ", 5.0f},     {"rtblDistX", 2.0f}, {"rtblDistXMul", 1.0f},
        {"rtblDistY", 2.0f},   {"rtblDistYMul", 1.0f}, {"rtblDistZ", 2.0f}, {"rtblDistZMul", 1.0f},
        {"rtblSizeX", 1.0f},   {"rtblSizeY", 1.0f},    {"rtblSizeZ", 1.0f}, {"rtblSizeMul", 1.0f},
        {"rtblCol1H", 0.2f},   {"rtblCol1S", 1.0f},    {"rtblCol1L", 0.5f}, {"rtblCol1A", 0.5f},
        {"rtblCol2H", 0.7f},   {"rtblCol2S", 1.0f},    {"rtblCol2L", 0.5f}, {"rtblCol2A", 0.5f},
        {"rtblRotX", 0.0f},    {"rtblRotY", 0.0f},     {"rtblRotZ", 0.0f},
    };
    return kTracks;
}

int32_t ball_grid_axis_count(float count) {
    // The negated test also catches NaN, which would otherwise reach the integer conversion.
    if (!(count > 0.0f)) {
        return 0;
    }
    // The limit is checked before the cast, since converting a huge or infinite float to int32 is
    // undefined.
    return count >= static_cast<float>(kMaxBallsPerAxis) ? kMaxBallsPerAxis : static_cast<int32_t>(std::ceil(count));
}

void build_ball_grid(const BallGridSettings& grid, std::vector<glm::mat4>& matrices, std::vector<glm::vec4>& colours) {
    matrices.clear();
    colours.clear();
    // A sizeMul of 1 gives no growth. With sizeMul 3 the step is 0.02, so a ball at index 4 with
    // base size 1 is scaled by 1.08 on that axis.
    const float step = (grid.sizeMul - 1.0f) * 0.01f;
    const glm::vec3 angles = grid.rotation * 0.1f;
    // Both colours are converted before blending, so the blend runs straight through RGB and not
    // around the hue circle.
    const glm::vec3 rgb1 = hsl_to_rgb(glm::vec3(grid.colour1));
    const glm::vec3 rgb2 = hsl_to_rgb(glm::vec3(grid.colour2));
    // Uses the track counts as they are, before rounding. Each index is below its count, so the
    // blend stays short of 1: a 5 x 5 x 5 grid ends at 12 / 15 = 0.8 and does not reach the second
    // colour fully. The division happens only inside the loops, where all three counts are
    // positive.
    const float total = grid.count.x + grid.count.y + grid.count.z;

    const glm::ivec3 counts{ball_grid_axis_count(grid.count.x), ball_grid_axis_count(grid.count.y),
                            ball_grid_axis_count(grid.count.z)};
    // Declared outside the loops and not reset: it turns about x once per column, about y once per
    // row and about z once per ball. Changing the loop nesting or resetting it would change every
    // later placement.
    glm::mat4 running(1.0f);
    for (int32_t column = 0; column < counts.x; ++column) {
        const auto x = static_cast<float>(column);
        running = glm::rotate(running, angles.x, glm::vec3(1.0f, 0.0f, 0.0f));
        // The index is raised to the exponent before scaling: distance 2 and exponent 2 put
        // indices 0, 1 and 2 at 0, 2 and 8, plus the position. Exponent 1 gives even spacing.
        const float px = std::pow(x, grid.distanceExponent.x) * grid.distance.x + grid.position.x;
        const float sx = x * step + grid.size.x;
        for (int32_t row = 0; row < counts.y; ++row) {
            const auto y = static_cast<float>(row);
            running = glm::rotate(running, angles.y, glm::vec3(0.0f, 1.0f, 0.0f));
            const float py = std::pow(y, grid.distanceExponent.y) * grid.distance.y + grid.position.y;
            const float sy = y * step + grid.size.y;
            for (int32_t layer = 0; layer < counts.z; ++layer) {
                const auto z = static_cast<float>(layer);
                running = glm::rotate(running, angles.z, glm::vec3(0.0f, 0.0f, 1.0f));
                const float pz = std::pow(z, grid.distanceExponent.z) * grid.distance.z + grid.position.z;
                const float sz = z * step + grid.size.z;
                // Translating after the running rotation means the grid position itself is swung
                // around the origin, not just the ball turned in place.
                glm::mat4 ball = glm::translate(running, glm::vec3(px, py, pz));
                // Scaling the first three columns equals multiplying by a scale matrix on the
                // right. The fourth column, the ball's position, is untouched.
                ball[0] *= sx;
                ball[1] *= sy;
                ball[2] *= sz;
                matrices.push_back(ball);
                const float t = (x + y + z) * (1.0f / total);
                colours.emplace_back(rgb1 * (1.0f - t) + rgb2 * t, grid.colour1.a * (1.0f - t) + grid.colour2.a * t);
            }
        }
    }
}

BallGridSettings ball_grid_from_tracks(const Music& music) {
    const auto vec3 = [&music](const char* x, const char* y, const char* z) { return music.get_vec3(x, y, z); };
    const auto vec4 = [&music](const char* h, const char* s, const char* l, const char* a) {
        return glm::vec4(music.get_vec3(h, s, l), music.get_value(a));
    };
    BallGridSettings grid;
    grid.position = vec3("rtblPosX", "rtblPosY", "rtblPosZ");
    grid.count = vec3("rtblNumX", "rtblNumY", "rtblNumZ");
    grid.distance = vec3("rtblDistX", "rtblDistY", "rtblDistZ");
    grid.distanceExponent = vec3("rtblDistXMul", "rtblDistYMul", "rtblDistZMul");
    grid.size = vec3("rtblSizeX", "rtblSizeY", "rtblSizeZ");
    grid.sizeMul = music.get_value("rtblSizeMul");
    grid.colour1 = vec4("rtblCol1H", "rtblCol1S", "rtblCol1L", "rtblCol1A");
    grid.colour2 = vec4("rtblCol2H", "rtblCol2S", "rtblCol2L", "rtblCol2A");
    grid.rotation = vec3("rtblRotX", "rtblRotY", "rtblRotZ");
    return grid;
}
