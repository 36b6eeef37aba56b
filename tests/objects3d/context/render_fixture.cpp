/*
 * Builds the scene inputs that the render tests draw with, and reads the drawn frame back. SetUp
 * makes the context, then the camera, then the frame buffer, which it binds and clears, so a test
 * can draw at once. A test moves the camera if it needs to, draws with view_ and camera_, and
 * calls read(), which fills pixels_. After that pixel() and coveredCount() look only at that copy,
 * so a later draw stays invisible to them until read() runs again.
 */
#include "render_fixture.h"

#include <cmath>
#include <fstream>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_projection.hpp>

#include "brdf_reference.h"
#include "objects3d/material.h"
#include "objects3d/primitive.h"
#include "util/camera/camera.h"
#include "util/data/data.h"
#include "util/fbo/fbo.h"
#include "util/texture/cube_face_files.h"
#include "util/texture/texture.h"
#include "util/texture/texturecube.h"

namespace {

// Low byte first, as BMP needs whatever the host's byte order; bits above the lowest 16 are
// dropped.
void put16(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& bytes, uint32_t value) {
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}

// An uncompressed 24-bit BMP of one colour (8 x 8: rows need no padding).
std::vector<uint8_t> uniformBmp(const std::array<uint8_t, 3>& rgb) {
    constexpr uint32_t side = 8;
    constexpr uint32_t pixelBytes = side * side * 3;
    std::vector<uint8_t> bytes{'B', 'M'};
    // The headers take 14 + 40 = 54 bytes, so the file size is 54 + 192 = 246 and the pixels start
    // at offset 54.
    put32(bytes, 54 + pixelBytes);
    put32(bytes, 0);
    put32(bytes, 54);
    put32(bytes, 40);
    put32(bytes, side);
    put32(bytes, side);
    put16(bytes, 1);
    put16(bytes, 24);
    put32(bytes, 0);
    put32(bytes, pixelBytes);
    put32(bytes, 2835);
    put32(bytes, 2835);
    put32(bytes, 0);
    put32(bytes, 0);
    for (uint32_t i = 0; i < side * side; ++i) {
        // BMP stores blue first, so the channels go in reversed.
        bytes.insert(bytes.end(), {rgb[2], rgb[1], rgb[0]});
    }
    return bytes;
}

}  // namespace

std::shared_ptr<TextureCube> MakeUniformCube(const ScopedTempDir& dir, const std::string& name,
                                             const std::array<uint8_t, 3>& rgb) {
    const std::string base = dir.file(name + "_");
    const std::vector<uint8_t> bmp = uniformBmp(rgb);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the cube is built from them. Cubes sharing a directory need different names,
    // or the second overwrites the first one's faces.
    for (const std::string& path : CubeFaceFileNames(base, "bmp", 0)) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                   static_cast<std::streamsize>(bmp.size()));
    }
    return std::make_shared<TextureCube>(base, "bmp", false, true);
}

std::shared_ptr<Texture> MakeBrdfTableTexture() {
    constexpr int32_t size = 32;
    const std::vector<float> table = ReferenceBrdfTable(size, 256);
    std::vector<uint8_t> pixels;
    // The table holds pairs of floats and each pair becomes one RGB texel with blue 0. Clamping
    // comes first because a value above 1 would wrap in the byte cast; 0.5 becomes 127.5 and
    // rounds to 128.
    for (std::size_t i = 0; i < table.size(); i += 2) {
        pixels.push_back(static_cast<uint8_t>(std::lround(std::clamp(table[i], 0.0f, 1.0f) * 255.0f)));
        pixels.push_back(static_cast<uint8_t>(std::lround(std::clamp(table[i + 1], 0.0f, 1.0f) * 255.0f)));
        pixels.push_back(0);
    }
    return std::make_shared<Texture>("brdf", pixels, 3, size, size, false, false, GL_LINEAR, GL_LINEAR);
}

std::shared_ptr<Primitive> MakeTestSphere(float radius, int32_t slices, int32_t stacks) {
    auto sphere = std::make_shared<Primitive>();
    sphere->name = "TestSphere";
    sphere->position_stride = 3;
    sphere->normal_stride = 3;
    sphere->texcoord_stride = 2;
    // Both loops include their end value, giving (stacks + 1) * (slices + 1) vertices. The seam
    // column is stored twice so that its texture coordinate can be 0 on one side and 1 on the
    // other. Both counts must be above zero, since they are divisors.
    for (int32_t j = 0; j <= stacks; ++j) {
        const double theta = M_PI * j / stacks;
        for (int32_t i = 0; i <= slices; ++i) {
            const double phi = 2.0 * M_PI * i / slices;
            const glm::dvec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            for (int c = 0; c < 3; ++c) {
                sphere->positions.push_back(static_cast<float>(n[c] * radius));
                sphere->normals.push_back(static_cast<float>(n[c]));
            }
            sphere->texcoords.push_back(static_cast<float>(i) / static_cast<float>(slices));
            sphere->texcoords.push_back(static_cast<float>(j) / static_cast<float>(stacks));
        }
    }
    const auto row = static_cast<uint32_t>(slices + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(stacks); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
            // With 128 slices a row has 129 vertices, so j = 1, i = 2 gives a = 131 and b = 260,
            // the vertex one stack further down.
            const uint32_t a = j * row + i;
            const uint32_t b = a + row;
            // Counter-clockwise seen from outside.
            sphere->indices.insert(sphere->indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    }
    sphere->index_stride = 1;
    return sphere;
}

void RenderContextGlTest::SetUp() {
    GlTest::SetUp();
    g_dataFileMode = 0;
    dir_ = std::make_unique<ScopedTempDir>("render-context");
    context_ = std::make_unique<RenderContext>();
    if (wantsEnvironment()) {
        context_->_brdf_lut = MakeBrdfTableTexture();
        context_->_env_diffuse = MakeUniformCube(*dir_, "diffuse", {255, 255, 255});
        context_->_env_specular = MakeUniformCube(*dir_, "specular", {255, 255, 255});
    }
    context_->_f0 = 4.0f;
    camera_ = std::make_shared<Camera>();
    // Needs camera_ to exist, as it writes through the pointer.
    useOrthographicCamera();
    target_ = std::make_unique<FBO>(kFrameSize, kFrameSize, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    target_->bind(false);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    clear();
}

void RenderContextGlTest::TearDown() {
    glUseProgram(0);
    // The target is null if set-up stopped before making it.
    if (target_) {
        target_->unbind();
    }
    target_.reset();
    context_.reset();
    dir_.reset();
}

void RenderContextGlTest::clear() {
    // glClear obeys the depth mask, so a pass that left depth writes off would otherwise keep the
    // old depth.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderContextGlTest::read() {
    pixels_.assign(static_cast<std::size_t>(kFrameSize * kFrameSize * 4), 0);
    glReadPixels(0, 0, kFrameSize, kFrameSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
}

Rgba RenderContextGlTest::pixel(int x, int y) const {
    // Row 0 is the bottom one; (2, 1) gives (48 + 2) * 4 = 200. Both coordinates must lie in 0 to
    // 47, as nothing checks them.
    const auto at = static_cast<std::size_t>((y * kFrameSize + x) * 4);
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2], pixels_[at + 3]};
}

glm::ivec2 RenderContextGlTest::project(const glm::vec3& world) const {
    const glm::vec3 window =
        glm::project(world, view_, camera_->projection, glm::vec4(0, 0, kFrameSize, kFrameSize));
    // Rounding down, not towards zero, keeps a point just off the left edge at -1 instead of pixel
    // 0. In the default view x = 0.5 lands on 0.75 * 48 = 36.
    return {static_cast<int>(std::floor(window.x)), static_cast<int>(std::floor(window.y))};
}

int RenderContextGlTest::coveredCount() const {
    int count = 0;
    for (int y = 0; y < kFrameSize; ++y) {
        for (int x = 0; x < kFrameSize; ++x) {
            count += pixel(x, y).covered() ? 1 : 0;
        }
    }
    return count;
}

std::shared_ptr<Material> RenderContextGlTest::material(const glm::vec4& baseColor, bool unlit) const {
    auto result = std::make_shared<Material>();
    result->name = "Test";
    result->base_color = baseColor;
    result->unlit = unlit;
    return result;
}

void RenderContextGlTest::useOrthographicCamera(float distance) {
    camera_->LookAt({0, 0, distance}, {0, 0, 0}, {0, 1, 0});
    camera_->projection = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 100.0f);
    // view_ is a copy, so it has to be refreshed after each LookAt.
    view_ = camera_->view;
}

void RenderContextGlTest::usePerspectiveCamera(const glm::vec3& eye, const glm::vec3& target) {
    camera_->LookAt(eye, target, {0, 1, 0});
    // The aspect ratio is 1 because the frame is square.
    camera_->projection = glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f);
    view_ = camera_->view;
}
