// Shared set-up of the render-context GL tests: a small frame buffer, a render context with an
// environment and a BRDF table, a camera, simple geometry and pixel read-back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "objects3d/context/render_context.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"
#include "util/fbo/fbo.h"

class Material;
class Primitive;
class Texture;
class TextureCube;
class Camera;

// A cube map whose six faces are one colour (8 x 8 BMP files written under `dir`).
std::shared_ptr<TextureCube> MakeUniformCube(const ScopedTempDir& dir, const std::string& name,
                                             const std::array<uint8_t, 3>& rgb);
// The reference split-sum table as an RGB texture (red scale, green bias).
std::shared_ptr<Texture> MakeBrdfTableTexture();
// A latitude-longitude sphere with exact unit normals, indexed.
std::shared_ptr<Primitive> MakeTestSphere(float radius, int32_t slices, int32_t stacks);

inline constexpr int kFrameSize = 48;

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    bool covered() const { return a > 0; }
    int luminance() const { return r + g + b; }
};

class RenderContextGlTest : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Tests that never shade with the environment skip making it (and its BRDF table).
    virtual bool wantsEnvironment() const { return true; }

    // Clears colour to transparent black and depth to 1.
    void clear();
    // Reads the whole frame back.
    void read();
    Rgba pixel(int x, int y) const;
    // The pixel at which a world point lands (window coordinates of the frame).
    glm::ivec2 project(const glm::vec3& world) const;
    int coveredCount() const;

    std::shared_ptr<Material> material(const glm::vec4& baseColor, bool unlit = false) const;

    // An orthographic camera on +z looking at the origin, seeing -1 to 1 on both axes.
    void useOrthographicCamera(float distance = 5.0f);
    // A perspective camera from `eye` at `target`.
    void usePerspectiveCamera(const glm::vec3& eye, const glm::vec3& target);

    std::unique_ptr<RenderContext> context_;
    std::shared_ptr<Camera> camera_;
    glm::mat4 view_{1.0f};

private:
    std::unique_ptr<ScopedTempDir> dir_;
    std::unique_ptr<FBO> target_;
    std::vector<uint8_t> pixels_;
};
