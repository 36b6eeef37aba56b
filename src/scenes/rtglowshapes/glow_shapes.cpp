/*
 * Builds a triangle list of four rings with eight arms each, where an arm is a flat square frame
 * plus a tip standing out from it. The tracks fill a settings struct, glow_rings derives each
 * ring's height, radius and current turn, and glow_arm_placement makes one matrix per arm. Each
 * piece is appended in local coordinates, moved into place and only then coloured by its height.
 * Pieces are found by the index at which they start, so positions and colours must grow together,
 * three floats to four.
 */
#include "scenes/rtglowshapes/glow_shapes.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <glm/gtc/matrix_transform.hpp>

#include "util/color.h"
#include "util/light/light.h"
#include "util/music/music.h"

namespace {

using Corner = std::array<float, 3>;

// The two border triangles of each side (left, bottom, right, top) in the plane z = 0, for the
// outer half width s and the inner half width i.
std::array<std::array<Corner, 6>, 4> frame_sides(float s, float i) {
    // Neighbouring sides share the diagonal from an outer corner to the inner one, so they meet
    // without gap or overlap. With size 2 and border 0.5 the outer half width is 2 and the inner
    // 1.5; a border equal to the size closes the hole.
    return {{
        {{{-s, -s, 0}, {-i, i, 0}, {-s, s, 0}, {-s, -s, 0}, {-i, -i, 0}, {-i, i, 0}}},
        {{{-s, -s, 0}, {s, -s, 0}, {i, -i, 0}, {-s, -s, 0}, {i, -i, 0}, {-i, -i, 0}}},
        {{{s, -s, 0}, {s, s, 0}, {i, i, 0}, {s, -s, 0}, {i, i, 0}, {i, -i, 0}}},
        {{{-s, s, 0}, {i, i, 0}, {s, s, 0}, {-s, s, 0}, {-i, i, 0}, {i, i, 0}}},
    }};
}

// A wall between the edge (a, b) at z = 0 and the same edge at z = -p: two triangles.
std::array<Corner, 6> wall(float ax, float ay, float bx, float by, float p) {
    // The two triangles share the diagonal from a at z = 0 to b at z = -p. A p of 0 collapses the
    // wall to no area.
    return {{{ax, ay, 0}, {bx, by, 0}, {bx, by, -p}, {ax, ay, 0}, {bx, by, -p}, {ax, ay, -p}}};
}

void append_corners(std::span<const Corner> corners, std::vector<float>& positions) {
    for (const Corner& corner : corners) {
        positions.insert(positions.end(), corner.begin(), corner.end());
    }
}

// Transforms only the corners from index first on, as earlier pieces are already in place. The
// colouring has to come second, because it reads the heights after the arm has been turned.
void place_and_colour(const GlowShapeSettings& shapes, const glm::mat4& placement, size_t first,
                      std::vector<float>& positions, std::vector<float>& colours) {
    for (size_t start = first; start < positions.size(); start += 3) {
        transform_vec3(placement, positions, start);
    }
    colour_by_height(shapes, positions, first, colours);
}

}  // namespace

std::array<GlowRing, 4> glow_rings(const GlowShapeSettings& shapes) {
    // Maps the sine from -1..1 to 0..1. The phase of minus a quarter turn in the arguments below
    // makes the result start at 0 when the rest of the argument is 0.
    const auto turn = [](float x) { return (std::sin(x) + 1.0f) * 0.5f; };
    const float t = shapes.rot;
    // The factors make the rings swing out and back in 8, 12, 14 and 30 units of rot. For the
    // first ring, rot 4 gives sin(pi / 2) and so a turn of 1, and rot 8 is back at 0. The other
    // three are shifted by their rotMod value, so they need not start together.
    return {{
        {{0.0f, shapes.offset1, 0.0f}, shapes.radius1, turn(t * 0.7853982f - 1.5707964f)},
        {{0.0f, shapes.offset2, 0.0f}, shapes.radius2, turn((shapes.rotMod[0] + t) * 0.5235988f - 1.5707964f)},
        {{0.0f, shapes.offset3, 0.0f}, shapes.radius2, turn((shapes.rotMod[1] + t) * 0.44879898f - 1.5707964f)},
        {{0.0f, shapes.offset1, 0.0f}, shapes.radius2, turn((shapes.rotMod[2] + t) * 0.20943953f - 1.5707964f)},
    }};
}

// Each call multiplies on the right, so a corner meets the steps in reverse: it is rolled about z
// by up to half a turn, pushed out along x by the radius, swung about y to the arm's angle, and
// moved to the ring's centre. With radius 2 and angle 90, the arm's origin lands at (0, 0, -2)
// from the centre. Another order would roll the arm around the ring's centre and not around its
// own.
glm::mat4 glow_arm_placement(const GlowRing& ring, float angleDegrees) {
    glm::mat4 placement = glm::translate(glm::mat4(1.0f), ring.centre);
    placement = glm::rotate(placement, angleDegrees * 0.017453292f, glm::vec3(0.0f, 1.0f, 0.0f));
    placement = glm::translate(placement, glm::vec3(ring.radius, 0.0f, 0.0f));
    return glm::rotate(placement, ring.turn * 3.1415927f, glm::vec3(0.0f, 0.0f, 1.0f));
}

void append_arm(const GlowShapeSettings& shapes, const glm::mat4& placement, std::vector<float>& positions,
                std::vector<float>& colours) {
    // Taken before anything is appended, so that it marks this arm's first float. The arm adds 4 x
    // 6 = 24 corners.
    const size_t first = positions.size();
    for (const auto& side : frame_sides(shapes.size, shapes.size - shapes.border)) {
        append_corners(side, positions);
    }
    place_and_colour(shapes, placement, first, positions, colours);
}

// Builds the frame at z = 0 with walls going back to z = -protLength along its outer and inner
// edges, then shifts the whole piece forward by protLength. The frame ends up in front and the
// walls reach back to the plane of the arm's flat frame. Each side has 6 frame corners and 12 wall
// corners, 72 for the tip.
void append_arm_tip(const GlowShapeSettings& shapes, const glm::mat4& placement, std::vector<float>& positions,
                    std::vector<float>& colours) {
    const float s = shapes.size;
    const float i = shapes.size - shapes.border;
    const float p = shapes.protLength;
    // Each side's outer and inner edge, in the order of the frame's sides.
    const std::array<std::array<float, 4>, 4> outerEdges{{{-s, -s, -s, s}, {-s, -s, s, -s}, {s, -s, s, s}, {-s, s, s, s}}};
    // Must list the sides in the same order as the outer edges, as one index picks both.
    const std::array<std::array<float, 4>, 4> innerEdges{{{-i, -i, -i, i}, {-i, -i, i, -i}, {i, -i, i, i}, {-i, i, i, i}}};
    const auto sides = frame_sides(s, i);
    // Taken once before the loop, so all four sides are placed and coloured as one piece with a
    // single gradient.
    const size_t first = positions.size();
    for (size_t side = 0; side < sides.size(); ++side) {
        append_corners(sides[side], positions);
        const auto& outer = outerEdges[side];
        const auto& inner = innerEdges[side];
        append_corners(wall(outer[0], outer[1], outer[2], outer[3], p), positions);
        append_corners(wall(inner[0], inner[1], inner[2], inner[3], p), positions);
    }
    // The shift is multiplied on the right of the placement, so it follows the arm's own z axis
    // after all its turns.
    place_and_colour(shapes, glm::translate(placement, glm::vec3(0.0f, 0.0f, p)), first, positions, colours);
}

// Measures only the corners from index first on, so every piece with some height runs through the
// full range between both colours, wherever it stands. For heights from -1 to 3, a corner at 0
// gets g = 0.25: three quarters of colour2 and one quarter of colour1.
void colour_by_height(const GlowShapeSettings& shapes, const std::vector<float>& positions, size_t first,
                      std::vector<float>& colours) {
    // Starting bounds that the first corner replaces, which holds for heights within plus or minus
    // 99999.
    float lowest = 99999.0f;
    float highest = -99999.0f;
    for (size_t start = first; start + 2 < positions.size(); start += 3) {
        lowest = std::min(lowest, positions[start + 1]);
        highest = std::max(highest, positions[start + 1]);
    }
    // Converted to RGB once per piece, so the corners blend in RGB. Alpha is not part of the
    // conversion and is blended separately.
    const glm::vec3 top = hsl_to_rgb(glm::vec3(shapes.colour1));
    const glm::vec3 bottom = hsl_to_rgb(glm::vec3(shapes.colour2));
    // A piece without height would divide by zero: it is all bottom.
    const float scale = highest > lowest ? 1.0f / (highest - lowest) : 0.0f;
    for (size_t start = first; start + 2 < positions.size(); start += 3) {
        const float g = (positions[start + 1] - lowest) * scale;
        const glm::vec3 rgb = bottom * (1.0f - g) + top * g;
        const float alpha = shapes.colour2.a * (1.0f - g) + shapes.colour1.a * g;
        colours.insert(colours.end(), {rgb.r, rgb.g, rgb.b, alpha});
    }
}

void build_glow_shapes(const GlowShapeSettings& shapes, std::vector<float>& positions, std::vector<float>& colours) {
    for (const GlowRing& ring : glow_rings(shapes)) {
        // Multiples of 45 are exact in a float, so the loop gives exactly eight arms and does not
        // slip in a ninth near 360.
        for (float angle = 0.0f; angle < 360.0f; angle += 45.0f) {
            const glm::mat4 placement = glow_arm_placement(ring, angle);
            // The arm and its tip share one placement but are coloured as separate pieces, each
            // with its own lowest and highest corner.
            append_arm(shapes, placement, positions, colours);
            append_arm_tip(shapes, placement, positions, colours);
        }
    }
}

GlowShapeSettings glow_shapes_from_tracks(const Music& music) {
    GlowShapeSettings shapes;
    // Kept as hue, saturation, lightness and alpha here; the conversion to RGB waits until
    // colour_by_height.
    shapes.colour1 = {music.get_value("rtgsCol1H"), music.get_value("rtgsCol1S"), music.get_value("rtgsCol1L"),
                      music.get_value("rtgsCol1A")};
    shapes.colour2 = {music.get_value("rtgsCol2H"), music.get_value("rtgsCol2S"), music.get_value("rtgsCol2L"),
                      music.get_value("rtgsCol2A")};
    shapes.rot = music.get_value("rtgsRot");
    shapes.rotMod = {music.get_value("rtgsRotMod1"), music.get_value("rtgsRotMod2"), music.get_value("rtgsRotMod3")};
    shapes.protLength = music.get_value("rtgsProtLength");
    shapes.radius1 = music.get_value("rtgsRadius1");
    shapes.radius2 = music.get_value("rtgsRadius2");
    shapes.offset1 = music.get_value("rtgsOffset1");
    shapes.offset2 = music.get_value("rtgsOffset2");
    shapes.offset3 = music.get_value("rtgsOffset3");
    shapes.size = music.get_value("rtgsSize");
    shapes.border = music.get_value("rtgsBorder");
    return shapes;
}
