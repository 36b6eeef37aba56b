// The renderer's BRDF table against an integration of the same BRDF done here, over the light
// direction on a plain grid (the table's tool samples half vectors instead).
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/texture/image_loader.h"

namespace {

struct ScaleBias {
    double scale = 0.0;
    double bias = 0.0;
};

// Directional albedo of the metallic-roughness specular term for F0 = 1 split into the parts that
// F0 scales and that it does not: integral of D Vis N.L (1 - Fc) and of D Vis N.L Fc over the
// hemisphere, with GGX D (alpha = roughness^2), height-correlated Smith Vis and Fc = (1 - V.H)^5.
ScaleBias IntegrateBrdf(double nDotV, double roughness) {
    constexpr int kThetaSteps = 1024;
    constexpr int kPhiSteps = 512;  // 0 .. pi; the integrand is symmetric in the other half
    const double pi = std::numbers::pi;
    const double alpha = roughness * roughness;
    const double alpha2 = alpha * alpha;
    const double vx = std::sqrt(1.0 - nDotV * nDotV);
    const double vz = nDotV;
    const double dTheta = pi / 2.0 / kThetaSteps;
    const double dPhi = pi / kPhiSteps;
    ScaleBias sum;
    for (int i = 0; i < kThetaSteps; ++i) {
        const double theta = (i + 0.5) * dTheta;
        const double nDotL = std::cos(theta);
        const double sinTheta = std::sin(theta);
        const double visibility =
            0.5 / (nDotL * std::sqrt(nDotV * nDotV * (1.0 - alpha2) + alpha2) +
                   nDotV * std::sqrt(nDotL * nDotL * (1.0 - alpha2) + alpha2));
        for (int j = 0; j < kPhiSteps; ++j) {
            const double phi = (j + 0.5) * dPhi;
            const double lx = sinTheta * std::cos(phi);
            const double ly = sinTheta * std::sin(phi);
            const double hx = vx + lx;
            const double hy = ly;
            const double hz = vz + nDotL;
            const double length = std::sqrt(hx * hx + hy * hy + hz * hz);
            const double nDotH = hz / length;
            const double vDotH = (vx * hx + vz * hz) / length;
            const double denominator = nDotH * nDotH * (alpha2 - 1.0) + 1.0;
            const double distribution = alpha2 / (pi * denominator * denominator);
            const double fresnel = std::pow(1.0 - vDotH, 5.0);
            const double value = distribution * visibility * nDotL * sinTheta * dTheta * dPhi * 2.0;
            sum.scale += value * (1.0 - fresnel);
            sum.bias += value * fresnel;
        }
    }
    return sum;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(BrdfLutTest, TexelsMatchANumericalIntegration) {
    const std::vector<uint8_t> bytes = ReadFile("data/objects3d/textures/brdfLUT.png");
    ASSERT_FALSE(bytes.empty());
    // Decoded as the renderer's texture holds it: the first row is the picture's bottom, t = 0.
    const DecodedImage image = DecodeImage("brdfLUT.png", bytes, true);
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.height, 256);
    const size_t channels = image.format.bpp / 8;
    ASSERT_GE(channels, 3u);

    struct Texel {
        int x;  // N.V = (x + 0.5) / 256
        int y;  // roughness = (y + 0.5) / 256
    };
    const Texel texels[] = {{128, 64}, {64, 128}, {200, 100}, {32, 240}, {240, 240}, {16, 160}, {250, 70}};
    for (const Texel& texel : texels) {
        const double nDotV = (texel.x + 0.5) / image.width;
        const double roughness = (texel.y + 0.5) / image.height;
        const ScaleBias expected = IntegrateBrdf(nDotV, roughness);
        const size_t offset = (static_cast<size_t>(texel.y) * static_cast<size_t>(image.width) +
                               static_cast<size_t>(texel.x)) * channels;
        const double scale = image.pixels[offset] / 255.0;
        const double bias = image.pixels[offset + 1] / 255.0;
        EXPECT_NEAR(scale, expected.scale, 0.01) << "N.V " << nDotV << ", roughness " << roughness;
        EXPECT_NEAR(bias, expected.bias, 0.01) << "N.V " << nDotV << ", roughness " << roughness;
    }
}

TEST(BrdfLutTest, SmoothSurfacesReflectEverythingAndRoughOnesLess) {
    const DecodedImage image = DecodeImage("brdfLUT.png", ReadFile("data/objects3d/textures/brdfLUT.png"), true);
    ASSERT_EQ(image.width, 256);
    const size_t channels = image.format.bpp / 8;
    const auto albedo = [&](int x, int y) {
        const size_t offset = (static_cast<size_t>(y) * 256u + static_cast<size_t>(x)) * channels;
        return image.pixels[offset] + image.pixels[offset + 1];
    };
    EXPECT_GE(albedo(200, 0), 250);        // near-mirror: scale + bias = 1
    EXPECT_LT(albedo(200, 255), 120);      // roughness 1 loses energy
    EXPECT_GT(image.pixels[1], 200);       // grazing and smooth: Fresnel's bias dominates
}

}  // namespace
