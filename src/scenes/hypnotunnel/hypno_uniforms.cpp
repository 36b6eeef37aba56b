/*
 * Turns the current values of the tunnel's tracks into the set of values its shader program
 * receives. The track table lists the names with their starting values; the scene opens that table
 * once, and hypno_uniforms() then reads each of those tracks by the same name on every draw. Time,
 * glow strength and the two rotations are rescaled on the way, while the other tracks pass through
 * as they are. The table and the projection are constants built on first use and returned by
 * reference.
 */
#include "scenes/hypnotunnel/hypno_uniforms.h"

#include <glm/gtc/matrix_transform.hpp>

#include "util/music/music.h"

namespace {

// Pi / 180: a track value of 90 becomes about 1.5708.
constexpr float kDegreesToRadians = 0.017453294f;

}  // namespace

const std::vector<SceneTrack>& hypno_tracks() {
    // The starting values are in track units, before any scaling: a glow strength of 10 here
    // reaches the shader as 0.01. A name changed here must change in hypno_uniforms() too, since
    // the two are tied only by their spelling.
    static const std::vector<SceneTrack> kTracks{
        {"hypnoTime", 0.0f},          {"hypnoPosX", 0.0f},          {"hypnoPosY", 0.0f},
        {"hypnoScaleX", 1.0f},        {"hypnoScaleY", 1.0f},        {"hypnoNumRings", 10.0f},
        {"hypnoRingRadius", 1.0f},    {"hypnoRingDistance", 1.0f},  {"hypnoRingStrength", 10.0f},
        {"hypnoGlowStrength", 10.0f}, {"hypnoSpirality", 1.0f},     {"hypnoSpiral1", 1.0f},
        {"hypnoSpiral2", 1.0f},       {"hypnoSpiral3", 1.0f},       {"hypnoColStartR", 0.2f},
        {"hypnoColStartG", 0.6f},     {"hypnoColStartB", 1.0f},     {"hypnoColEndR", 0.8f},
        {"hypnoColEndG", 0.6f},       {"hypnoColEndB", 0.2f},       {"hypnoColMix", 1.0f},
        {"hypnoShape1", 0.0f},        {"hypnoShape2", 1.0f},        {"hypnoShapeMix", 0.0f},
        {"hypnoRotStart", 0.0f},      {"hypnoRotEnd", 0.0f},
    };
    return kTracks;
}

HypnoUniforms hypno_uniforms(const Music& music, int32_t width, int32_t height) {
    const auto value = [&music](const char* name) { return music.get_value(name); };
    HypnoUniforms u;
    u.resolution = {static_cast<float>(width), static_cast<float>(height)};
    // The track counts hundredths: 250 gives a shader time of 2.5.
    u.time = value("hypnoTime") * 0.01f;
    u.numRings = value("hypnoNumRings");
    // The three numbered spirals fill x, y and z, and hypnoSpirality goes last, into w; the shader
    // sees only these positions.
    u.spirality = {value("hypnoSpiral1"), value("hypnoSpiral2"), value("hypnoSpiral3"), value("hypnoSpirality")};
    u.ringStrength = value("hypnoRingStrength");
    u.glowStrength = value("hypnoGlowStrength") * 0.001f;
    u.shapes = {value("hypnoShape1"), value("hypnoShape2"), value("hypnoShapeMix")};
    u.colStart = {value("hypnoColStartR"), value("hypnoColStartG"), value("hypnoColStartB")};
    u.colEnd = {value("hypnoColEndR"), value("hypnoColEndG"), value("hypnoColEndB")};
    u.colMix = value("hypnoColMix");
    u.ringRadius = value("hypnoRingRadius");
    u.ringDistance = value("hypnoRingDistance");
    u.offset = {value("hypnoPosX"), value("hypnoPosY")};
    u.scale = {value("hypnoScaleX"), value("hypnoScaleY")};
    u.rotate = {value("hypnoRotStart") * kDegreesToRadians, value("hypnoRotEnd") * kDegreesToRadians};
    return u;
}

const glm::mat4& hypno_projection() {
    static const glm::mat4 kProjection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    return kProjection;
}
