// Rendered shading against the CPU reference: a sphere whose every pixel has a known normal, view
// and light direction, over a table of materials; and the furnace check under a white environment.
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "brdf_reference.h"
#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "render_fixture.h"
#include "util/light/light.h"

namespace {

constexpr float kRadius = 0.9f;
constexpr double kEyeDistance = 5.0;

// The sphere point under the centre of pixel (x, y) of the orthographic view, or false outside
// the inner part of the disk (edges are left out: there the faceted outline departs from the sphere).
bool spherePoint(int x, int y, glm::dvec3& point) {
    const double vx = (x + 0.5) / kFrameSize * 2.0 - 1.0;
    const double vy = (y + 0.5) / kFrameSize * 2.0 - 1.0;
    const double r2 = static_cast<double>(kRadius) * kRadius;
    if (vx * vx + vy * vy > r2 * 0.8) {
        return false;
    }
    point = {vx, vy, std::sqrt(r2 - vx * vx - vy * vy)};
    return true;
}

}  // namespace

class ShadingTest : public RenderContextGlTest {
protected:
    void SetUp() override {
        RenderContextGlTest::SetUp();
        sphere_ = MakeTestSphere(kRadius, 128, 64);
        useOrthographicCamera(static_cast<float>(kEyeDistance));
    }
    void render(const std::shared_ptr<Material>& material) {
        sphere_->material = material;
        clear();
        sphere_->Draw(*context_, RenderContextDrawMode::Normal, view_, {glm::mat4(1.0f)}, camera_, {}, false);
        read();
    }

    std::shared_ptr<Primitive> sphere_;
};

// Tolerance: 6 of 255 levels per channel, for the sphere's tessellation and single precision.
TEST_F(ShadingTest, PixelsMatchTheReferenceBrdfOverATableOfMaterials) {
    constexpr int kTolerance = 6;
    const glm::dvec3 lightDirection = glm::normalize(glm::dvec3(-0.4, -0.5, -1.0));
    const glm::dvec3 radiance(2.5);
    auto light = std::make_shared<Light>();
    light->type = 0;
    light->direction = glm::vec3(lightDirection);
    light->intensity = 2.5f;
    context_->_lights = {light};
    context_->_ambient = glm::vec3(0.0f);
    context_->_ibl_color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);

    const std::vector<glm::dvec3> colours{{0.8, 0.2, 0.1}, {0.2, 0.6, 0.9}, {1.0, 1.0, 1.0}};
    const std::vector<double> metallics{0.0, 0.5, 1.0};
    const std::vector<double> roughnesses{0.3, 0.6, 1.0};
    for (const glm::dvec3& colour : colours) {
        for (const double metallic : metallics) {
            for (const double roughness : roughnesses) {
                auto material = std::make_shared<Material>();
                material->base_color = glm::vec4(glm::vec3(colour), 1.0f);
                material->metallic = static_cast<float>(metallic);
                material->roughness = static_cast<float>(roughness);
                render(material);
                const ReferenceMaterial reference{colour, metallic, roughness, 0.04};
                int compared = 0;
                int worst = 0;
                for (int y = 0; y < kFrameSize; y += 3) {
                    for (int x = 0; x < kFrameSize; x += 3) {
                        glm::dvec3 point;
                        if (!spherePoint(x, y, point)) {
                            continue;
                        }
                        const glm::dvec3 n = point / static_cast<double>(kRadius);
                        const glm::dvec3 v = glm::normalize(glm::dvec3(0, 0, kEyeDistance) - point);
                        const glm::dvec3 expected = ReferenceShade(reference, n, v, -lightDirection, radiance);
                        const Rgba got = pixel(x, y);
                        for (const auto& [level, value] :
                             {std::pair{got.r, expected.r}, std::pair{got.g, expected.g}, std::pair{got.b, expected.b}}) {
                            worst = std::max(worst, std::abs(level - ReferenceSrgbLevel(value)));
                        }
                        ++compared;
                    }
                }
                EXPECT_GT(compared, 50);
                EXPECT_LE(worst, kTolerance) << "colour " << colour.r << "," << colour.g << "," << colour.b
                                             << " metallic " << metallic << " roughness " << roughness;
            }
        }
    }
}

// A white, fully rough dielectric sphere lit only by a uniform white environment looks the same
// everywhere: there is no direction for the light to come from.
TEST_F(ShadingTest, FurnaceAWhiteRoughSphereUnderAWhiteEnvironmentIsUniform) {
    context_->_lights.clear();
    context_->_ambient = glm::vec3(0.0f);
    context_->_exposure = 0.5f;
    auto material = std::make_shared<Material>();
    material->base_color = glm::vec4(1.0f);
    material->metallic = 0.0f;
    material->roughness = 1.0f;
    render(material);
    int lowest = 255;
    int highest = 0;
    for (int y = 0; y < kFrameSize; ++y) {
        for (int x = 0; x < kFrameSize; ++x) {
            glm::dvec3 point;
            if (!spherePoint(x, y, point)) {
                continue;
            }
            const Rgba p = pixel(x, y);
            lowest = std::min({lowest, p.r, p.g, p.b});
            highest = std::max({highest, p.r, p.g, p.b});
        }
    }
    // Diffuse light alone would give exposure x 1; the rough lobe adds at most a few percent.
    EXPECT_GE(lowest, ReferenceSrgbLevel(0.5) - 2);
    EXPECT_LE(highest, ReferenceSrgbLevel(0.5 * 1.06) + 2);
    EXPECT_LE(highest - lowest, 5);
}
