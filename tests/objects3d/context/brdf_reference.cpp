/*
 * Evaluates a microfacet surface model on the CPU, for one light at a time and as a table
 * integrated over many sampled directions, and encodes linear values as 8-bit levels. Shading and
 * table share the visibility term; the table leaves out the distribution term because its samples
 * are already drawn in proportion to it. The functions keep no state between calls.
 */
#include "brdf_reference.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The GGX normal distribution. It peaks at nh = 1: with alpha 0.5, a2 and d are both 0.25, giving
// 0.25 / (pi * 0.0625), about 1.27. alpha must be above 0, or that peak becomes 0 / 0.
double ggx(double nh, double alpha) {
    const double a2 = alpha * alpha;
    const double d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (kPi * d * d);
}

// Smith's height-correlated masking-shadowing, divided by 4 n.l n.v.
double smithVisibility(double nl, double nv, double alpha) {
    const double a2 = alpha * alpha;
    const double lambdaV = nl * std::sqrt(nv * nv * (1.0 - a2) + a2);
    const double lambdaL = nv * std::sqrt(nl * nl * (1.0 - a2) + a2);
    // The division by 4 n.l n.v is already folded in: at nl = nv = 1 both lambdas are 1 and the
    // result is 0.25.
    return 0.5 / (lambdaV + lambdaL);
}

// The radical inverse in base 2: the second coordinate of the Hammersley point set.
double radicalInverse(uint32_t bits) {
    // Swapping halves, then single bits, pairs, nibbles and bytes reverses all 32 bits; the final
    // factor is 2^-32. Inputs 1, 2 and 3 give 0.5, 0.25 and 0.75, and the result stays below 1.
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return static_cast<double>(bits) * 2.3283064365386963e-10;
}

}  // namespace

glm::dvec3 ReferenceShade(const ReferenceMaterial& material, const glm::dvec3& n, const glm::dvec3& v,
                          const glm::dvec3& l, const glm::dvec3& radiance) {
    const double nl = glm::dot(n, l);
    if (nl <= 0.0) {
        return glm::dvec3(0.0);
    }
    // The absolute value treats a view from behind like one from the front, and the lower bound
    // keeps the visibility denominator above zero at grazing angles.
    const double nv = std::clamp(std::abs(glm::dot(n, v)), 0.0001, 1.0);
    const glm::dvec3 h = glm::normalize(l + v);
    const double nh = std::clamp(glm::dot(n, h), 0.0, 1.0);
    const double vh = std::clamp(glm::dot(v, h), 0.0, 1.0);
    // The floor takes effect for roughness below about 0.032 and keeps the distribution finite for
    // a perfect mirror.
    const double alpha = std::max(material.roughness * material.roughness, 0.001);

    const glm::dvec3 f0 = glm::mix(glm::dvec3(material.dielectric_f0), material.base_color, material.metallic);
    const glm::dvec3 fresnel = f0 + (glm::dvec3(1.0) - f0) * std::pow(1.0 - vh, 5.0);
    // At metallic 1 the diffuse part vanishes and the base colour acts only through f0.
    const glm::dvec3 diffuseColor = material.base_color * (1.0 - material.metallic);
    const glm::dvec3 diffuse = (glm::dvec3(1.0) - fresnel) * diffuseColor / kPi;
    const glm::dvec3 specular = fresnel * smithVisibility(nl, nv, alpha) * ggx(nh, alpha);
    return (diffuse + specular) * radiance * nl;
}

int ReferenceSrgbLevel(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    // Linear near black, a power curve above: 0.5 encodes to about 0.7354, times 255 is 187.5 and
    // a little more, so level 188.
    const double encoded = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(encoded * 255.0));
}

std::vector<float> ReferenceBrdfTable(int32_t size, int32_t samples) {
    std::vector<float> table(static_cast<std::size_t>(size * size * 2));
    for (int32_t y = 0; y < size; ++y) {
        // Sampling at texel centres keeps roughness and nv strictly between 0 and 1: size 4 gives
        // 0.125, 0.375, 0.625 and 0.875.
        const double roughness = (y + 0.5) / size;
        const double alpha = roughness * roughness;
        for (int32_t x = 0; x < size; ++x) {
            const double nv = (x + 0.5) / size;
            const glm::dvec3 v(std::sqrt(1.0 - nv * nv), 0.0, nv);
            double scale = 0.0;
            double bias = 0.0;
            for (int32_t i = 0; i < samples; ++i) {
                // A half vector drawn from the GGX distribution around n = +z.
                const double u1 = (i + 0.5) / samples;
                const double u2 = radicalInverse(static_cast<uint32_t>(i));
                const double phi = 2.0 * kPi * u2;
                const double cosTheta = std::sqrt((1.0 - u1) / (1.0 + (alpha * alpha - 1.0) * u1));
                const double sinTheta = std::sqrt(1.0 - cosTheta * cosTheta);
                const glm::dvec3 h(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
                const glm::dvec3 l = 2.0 * glm::dot(v, h) * h - v;
                const double nl = l.z;
                const double nh = h.z;
                const double vh = glm::dot(v, h);
                // A rejected sample adds nothing but still counts in the division by samples
                // below, so it lowers the average as a zero would.
                if (nl <= 0.0 || vh <= 0.0) {
                    continue;
                }
                // Estimator of visibility x n.l over the pdf of l: V x 4 n.l v.h / n.h.
                const double weight = smithVisibility(nl, nv, std::max(alpha, 1e-6)) * 4.0 * nl * vh / nh;
                // Schlick's Fresnel F0 + (1 - F0) * fc regroups to F0 * (1 - fc) + fc, so the two
                // sums stay independent of F0.
                const double fc = std::pow(1.0 - vh, 5.0);
                scale += (1.0 - fc) * weight;
                bias += fc * weight;
            }
            const std::size_t at = static_cast<std::size_t>((y * size + x) * 2);
            table[at] = static_cast<float>(scale / samples);
            table[at + 1] = static_cast<float>(bias / samples);
        }
    }
    return table;
}
