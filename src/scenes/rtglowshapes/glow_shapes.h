// The four rings of glowing square frames: each ring is eight upright square outlines set around
// the vertical axis at 45-degree steps, each spun within its own plane by the ring's turn and
// extended along its normal into an open square tube. Built on the CPU every frame as triangles
// with one colour per vertex: a vertical gradient per piece from the second colour at its lowest
// point to the first at its highest.
//
//   build_glow_shapes(glow_shapes_from_tracks(music), positions, colours);   // GL_TRIANGLES
#pragma once

#include <array>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Music;

struct GlowShapeSettings {
    glm::vec4 colour1{0.2f, 0.2f, 0.5f, 0.5f};  // hue, saturation, lightness, alpha: the top of each piece
    glm::vec4 colour2{0.8f, 0.5f, 0.5f, 0.5f};  // the bottom of each piece
    float rot = 0.0f;                           // common phase of the four rings
    std::array<float, 3> rotMod{0.0f, 0.0f, 0.0f};  // phase offsets of rings 2, 3 and 4
    float protLength = 0.0f;
    float radius1 = 4.0f;
    float radius2 = 2.0f;
    float offset1 = 0.0f;
    float offset2 = 3.0f;
    float offset3 = -3.0f;
    float size = 2.0f;    // outer half width of every frame
    float border = 0.2f;  // border width of every frame
};

// Vertices of one frame and of one tube, and of the whole picture (4 rings of 8 arms).
inline constexpr size_t kArmVertices = 24;
inline constexpr size_t kArmTipVertices = 72;
inline constexpr size_t kGlowShapeVertices = 4 * 8 * (kArmVertices + kArmTipVertices);

// One ring: its centre, its radius and its turn (0 to 1: how far each frame is spun, up to half a
// turn).
struct GlowRing {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    float turn = 0.0f;
};

// The four rings in drawing order; ring 1 repeats every 8 units of the phase, rings 2, 3 and 4
// every 12, 14 and 30.
std::array<GlowRing, 4> glow_rings(const GlowShapeSettings& shapes);

// Where arm `angleDegrees` of a ring puts its frame: centre, turned about the vertical axis, out
// by the radius, spun within the frame's plane by the turn.
glm::mat4 glow_arm_placement(const GlowRing& ring, float angleDegrees);

// One frame: 8 triangles of the border, in the plane z = 0 of the placement.
void append_arm(const GlowShapeSettings& shapes, const glm::mat4& placement, std::vector<float>& positions,
                std::vector<float>& colours);
// One tube: per side its two frame triangles, two of the outer wall and two of the inner wall,
// reaching the protrusion length along the frame's normal.
void append_arm_tip(const GlowShapeSettings& shapes, const glm::mat4& placement, std::vector<float>& positions,
                    std::vector<float>& colours);

// The gradient of one piece: the vertices from `first` (a float index into positions) get colours
// blended by their height between the lowest (second colour) and highest (first colour) vertex of
// the piece. A piece without height (a frame of size 0) takes the second colour.
void colour_by_height(const GlowShapeSettings& shapes, const std::vector<float>& positions, size_t first,
                      std::vector<float>& colours);

// Appends the four rings, arm by arm: frame, then tube.
void build_glow_shapes(const GlowShapeSettings& shapes, std::vector<float>& positions, std::vector<float>& colours);

GlowShapeSettings glow_shapes_from_tracks(const Music& music);
