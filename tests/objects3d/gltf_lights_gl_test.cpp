// glTF punctual lights drawn through the whole import path (Objects3D::Load and DrawSceneGraph)
// against the double-precision reference: a sphere seen by a glTF camera under a spot light with a
// range and both cones, a point light with a range, and a directional light. The files are written
// by the test; every sampled pixel's level is compared with the reference's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "objects3d/context/brdf_reference.h"
#include "objects3d/gltf_loader/gltf_test_files.h"
#include "objects3d/objects3d.h"
#include "objects3d/world_picture_gl_support.h"
#include "support/gl_fixture.h"

namespace {

constexpr double kYFov = 0.4;
constexpr double kEyeZ = 6.0;
const ReferenceMaterial kClay{{0.8, 0.6, 0.4}, 0.0, 0.5, 0.04};

// One light as KHR_lights_punctual describes it, placed by its node.
struct PunctualLight {
    const char* name;
    const char* type;
    glm::dvec3 colour;
    double intensity;
    double range;  // 0: none
    double innerCone, outerCone;
    glm::dvec3 position;
    glm::dvec3 direction;  // where the light points, unit
};

// The rotation taking the node's -z (where a glTF light points) to `direction`, as x, y, z, w.
std::string RotationTowards(const glm::dvec3& direction) {
    const glm::dvec3 from(0.0, 0.0, -1.0);
    const glm::dvec3 axis = glm::cross(from, direction);
    const double w = 1.0 + glm::dot(from, direction);
    const double length = std::sqrt(glm::dot(axis, axis) + w * w);
    return fmt::format("[{}, {}, {}, {}]", axis.x / length, axis.y / length, axis.z / length, w / length);
}

// A unit UV sphere at the origin, a camera at (0, 0, 6) looking down -z and the light.
std::string WriteSphereFile(const std::filesystem::path& dir, const PunctualLight& light) {
    constexpr int kSegments = 192;
    constexpr int kRings = 96;
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    for (int ring = 0; ring <= kRings; ++ring) {
        const double theta = std::numbers::pi * ring / kRings;
        for (int segment = 0; segment <= kSegments; ++segment) {
            const double phi = 2.0 * std::numbers::pi * segment / kSegments;
            positions.insert(positions.end(), {static_cast<float>(std::sin(theta) * std::cos(phi)),
                                               static_cast<float>(std::cos(theta)),
                                               static_cast<float>(-std::sin(theta) * std::sin(phi))});
        }
    }
    for (uint32_t ring = 0; ring < kRings; ++ring) {
        for (uint32_t segment = 0; segment < kSegments; ++segment) {
            const uint32_t a = ring * (kSegments + 1) + segment;
            const uint32_t b = a + kSegments + 1;
            indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    GltfBlob blob;
    const size_t positionsAt = blob.Add(positions);
    const size_t indicesAt = blob.Add(indices);
    const size_t vertexBytes = positions.size() * sizeof(float);
    const std::string range = light.range > 0.0 ? fmt::format(R"(, "range": {})", light.range) : "";
    const std::string spot = std::string(light.type) == "spot"
                                 ? fmt::format(R"(, "spot": {{"innerConeAngle": {}, "outerConeAngle": {}}})",
                                               light.innerCone, light.outerCone)
                                 : "";
    const std::string json = fmt::format(
        R"({{"asset": {{"version": "2.0"}}, "extensionsUsed": ["KHR_lights_punctual"],
 "buffers": [{{"byteLength": {}}}],
 "bufferViews": [{{"buffer": 0, "byteOffset": {}, "byteLength": {}}},
                 {{"buffer": 0, "byteOffset": {}, "byteLength": {}}}],
 "accessors": [{{"bufferView": 0, "componentType": 5126, "count": {}, "type": "VEC3",
                 "min": [-1, -1, -1], "max": [1, 1, 1]}},
               {{"bufferView": 1, "componentType": 5125, "count": {}, "type": "SCALAR"}}],
 "materials": [{{"pbrMetallicRoughness": {{"baseColorFactor": [{}, {}, {}, 1],
                                          "metallicFactor": {}, "roughnessFactor": {}}}}}],
 "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0, "NORMAL": 0}}, "indices": 1, "material": 0}}]}}],
 "cameras": [{{"type": "perspective", "perspective": {{"yfov": {}, "aspectRatio": 1, "znear": 0.5, "zfar": 50}}}}],
 "extensions": {{"KHR_lights_punctual": {{"lights": [
     {{"name": "{}", "type": "{}", "color": [{}, {}, {}], "intensity": {}{}{}}}]}}}},
 "nodes": [{{"mesh": 0}}, {{"camera": 0, "translation": [0, 0, {}]}},
           {{"translation": [{}, {}, {}], "rotation": {}, "extensions": {{"KHR_lights_punctual": {{"light": 0}}}}}}],
 "scenes": [{{"nodes": [0, 1, 2]}}], "scene": 0}})",
        blob.bytes.size(), positionsAt, vertexBytes, indicesAt, indices.size() * sizeof(uint32_t),
        positions.size() / 3, indices.size(), kClay.base_color.r, kClay.base_color.g, kClay.base_color.b,
        kClay.metallic, kClay.roughness, kYFov, light.name, light.type, light.colour.r, light.colour.g,
        light.colour.b, light.intensity, range, spot, kEyeZ, light.position.x, light.position.y, light.position.z,
        RotationTowards(light.direction));
    const std::filesystem::path path = dir / fmt::format("{}.glb", light.name);
    WriteBytes(path, GlbBytes(json, blob.bytes));
    return path.string();
}

// Where a light's cone puts a surface point: within the inner cone, between the cones, outside.
enum class Cone { Inside, Ramp, Outside, None };

struct Expected {
    glm::dvec3 linear;
    Cone cone = Cone::None;
};

// The light's contribution at a point of the unit sphere seen from the eye, as KHR_lights_punctual
// defines it: inverse square brought to zero at the range by 1 - (d / range)^4, and the squared
// linear ramp in the cosine between the outer and inner cone.
Expected Reference(const PunctualLight& light, const glm::dvec3& point) {
    const glm::dvec3 n = point;
    const glm::dvec3 v = glm::normalize(glm::dvec3(0.0, 0.0, kEyeZ) - point);
    glm::dvec3 radiance = light.colour * light.intensity;
    Expected expected;
    glm::dvec3 l;
    if (std::string(light.type) == "directional") {
        l = -light.direction;
    } else {
        const glm::dvec3 offset = light.position - point;
        const double distance = glm::length(offset);
        l = offset / distance;
        double falloff = 1.0 / (distance * distance);
        if (light.range > 0.0) falloff *= std::clamp(1.0 - std::pow(distance / light.range, 4.0), 0.0, 1.0);
        radiance *= falloff;
    }
    if (std::string(light.type) == "spot") {
        const double cosine = glm::dot(light.direction, -l);
        const double cosInner = std::cos(light.innerCone);
        const double cosOuter = std::cos(light.outerCone);
        const double ramp = std::clamp((cosine - cosOuter) / std::max(0.001, cosInner - cosOuter), 0.0, 1.0);
        radiance *= ramp * ramp;
        expected.cone = cosine >= cosInner ? Cone::Inside : cosine > cosOuter ? Cone::Ramp : Cone::Outside;
    }
    expected.linear = ReferenceShade(kClay, n, v, l, radiance);
    return expected;
}

}  // namespace

class GltfLightsGlTest : public WorldGlTest {
protected:
    struct Comparison {
        int worst = 0;
        int samples[4] = {0, 0, 0, 0};  // by Cone
    };

    // Loads the light's file, draws one frame and compares every third pixel on the inner part of
    // the sphere (the outline of the faceted sphere is left out) with the reference.
    Comparison DrawAndCompare(const PunctualLight& light) {
        const std::string path = WriteSphereFile(GltfTestDir(light.name), light);
        Objects3D world;
        world.Load(path, false, false);
        world.SetViewport(kWorldPictureSide, kWorldPictureSide, 1.0f);
        world._render_context._ambient = glm::vec3(0.0f);
        world._render_context._ibl_color = glm::vec4(0.0f);
        world._render_context._exposure = 1.0f;
        world._render_context._f0 = 4.0f;  // percent: the reference's 0.04
        const WorldPicture picture = target_.Draw(world);
        Comparison comparison;
        const double halfHeight = std::tan(kYFov / 2.0);
        for (int32_t y = 0; y < kWorldPictureSide; y += 3) {
            for (int32_t x = 0; x < kWorldPictureSide; x += 3) {
                const double across = ((x + 0.5) / kWorldPictureSide * 2.0 - 1.0) * halfHeight;
                const double up = ((y + 0.5) / kWorldPictureSide * 2.0 - 1.0) * halfHeight;
                const glm::dvec3 ray = glm::normalize(glm::dvec3(across, up, -1.0));
                const glm::dvec3 eye(0.0, 0.0, kEyeZ);
                const double along = -glm::dot(eye, ray);
                const double miss2 = glm::dot(eye, eye) - along * along;  // squared distance of the ray from the centre
                if (miss2 > 0.8 * 0.8) continue;
                const glm::dvec3 point = eye + ray * (along - std::sqrt(1.0 - miss2));
                const Expected expected = Reference(light, point);
                const glm::ivec3 got = picture.at(x, y);
                for (int c = 0; c < 3; ++c) {
                    const int want = ReferenceSrgbLevel(expected.linear[c]);
                    comparison.worst = std::max(comparison.worst, std::abs(got[c] - want));
                }
                ++comparison.samples[static_cast<int>(expected.cone)];
            }
        }
        return comparison;
    }

    WorldPictureTarget target_;
};

namespace {
constexpr int kTolerance = 2;
}  // namespace

// Cones of 0.12 and 0.24 radians (about 6.9 and 13.8 degrees): the lit cap ends in the squared
// ramp between them, neither at a hard edge nor where the cosines taken as angles would put it.
TEST_F(GltfLightsGlTest, SpotLightWithARangeLightsTheConeBetweenItsInnerAndOuterAngles) {
    const glm::dvec3 position(1.0, 1.2, 3.5);
    const PunctualLight spot{"spot", "spot", {1.0, 0.95, 0.9}, 5.0, 8.0, 0.12, 0.24, position,
                             glm::normalize(glm::dvec3(0.1, 0.05, 0.0) - position)};
    const Comparison comparison = DrawAndCompare(spot);
    EXPECT_LE(comparison.worst, kTolerance);
    EXPECT_GT(comparison.samples[static_cast<int>(Cone::Inside)], 10);
    EXPECT_GT(comparison.samples[static_cast<int>(Cone::Ramp)], 10);
    EXPECT_GT(comparison.samples[static_cast<int>(Cone::Outside)], 10);
}

TEST_F(GltfLightsGlTest, PointAndDirectionalLightsMatchTheReference) {
    const PunctualLight lights[] = {
        {"point", "point", {1.0, 0.9, 0.8}, 4.0, 4.0, 0.0, 0.0, {-1.5, 1.2, 2.0}, {0.0, 0.0, -1.0}},
        {"sun", "directional", {0.9, 1.0, 1.0}, 2.5, 0.0, 0.0, 0.0, {0.0, 0.0, 0.0},
         glm::normalize(glm::dvec3(-0.4, -0.5, -1.0))},
    };
    for (const PunctualLight& light : lights) {
        SCOPED_TRACE(light.name);
        const Comparison comparison = DrawAndCompare(light);
        EXPECT_LE(comparison.worst, kTolerance);
        EXPECT_GT(comparison.samples[static_cast<int>(Cone::None)], 100);
    }
}
