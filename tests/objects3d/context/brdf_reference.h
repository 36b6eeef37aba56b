// An independent CPU reference of glTF metallic-roughness shading in double precision, written from
// the specification's formulas (not from the shader text), and the split-sum BRDF table the tests
// give the renderer.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

struct ReferenceMaterial {
    glm::dvec3 base_color{1.0};
    double metallic = 0.0;
    double roughness = 1.0;  // perceptual; alpha = roughness^2
    double dielectric_f0 = 0.04;
};

// Outgoing radiance towards v from light of `radiance` arriving along l (all unit vectors, l and v
// pointing away from the surface): (diffuse + specular) x radiance x n.l, zero below the horizon.
glm::dvec3 ReferenceShade(const ReferenceMaterial& material, const glm::dvec3& n, const glm::dvec3& v,
                          const glm::dvec3& l, const glm::dvec3& radiance);

// The sRGB encoding of a linear value clamped to 0..1, as an 8-bit level (rounded).
int ReferenceSrgbLevel(double linear);

// The split-sum table: size x size texels of (scale, bias) to F0 for n.v = (x + 0.5) / size and
// roughness = (y + 0.5) / size, row 0 first, by importance sampling the GGX lobe.
std::vector<float> ReferenceBrdfTable(int32_t size, int32_t samples);
