// The sky box drawn around a camera on a real context: which face is seen, tint, turn and the GL
// state it leaves.
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "objects3d/skybox.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/texture/image_bytes.h"
#include "util/texture/texturecube.h"

namespace {

// One plain colour per face, in the engine's face order -X, +X, -Y, +Y, -Z, +Z.
constexpr std::array<std::array<uint8_t, 3>, 6> kFaceColours{{
    {200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}, {0, 200, 200}, {200, 0, 200}}};

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class SkyBoxGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        DataFile::reset();
        g_dataFileMode = 1;
        for (const char* shader : {"data/effects/skybox/skybox.vert", "data/effects/skybox/skybox.frag"}) {
            const std::vector<uint8_t> text = ReadFile(shader);
            ASSERT_FALSE(text.empty()) << shader;
            DataFile::add_entry(DataFileEntry{shader, text, false});
        }
        const CubeFaceNames names = CubeFaceFileNames("sky_", "png", 0);
        for (size_t face = 0; face < 6; ++face) {
            std::vector<uint8_t> samples;
            for (int texel = 0; texel < 4; ++texel) {
                samples.insert(samples.end(), kFaceColours[face].begin(), kFaceColours[face].end());
            }
            DataFile::add_entry(DataFileEntry{names[face], EncodePng(2, 2, 3, 8, samples), false});
        }
        sky_.init({0, 0, 0}, 50.0f, std::make_shared<TextureCube>("sky_", "png", false));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        DataFile::reset();
        g_dataFileMode = 0;
    }

    // The centre pixel after drawing the sky for a camera at `eye` looking at `target`.
    std::array<uint8_t, 3> CentreSeenFrom(const glm::vec3& eye, const glm::vec3& target,
                                          const glm::vec3& up = {0, 1, 0}) {
        Camera camera;
        camera.LookAt(eye, target, up);
        sky_.setCamera(camera, kGlTestWidth, kGlTestHeight, 1.0f);
        sky_.render(0.0);
        std::array<uint8_t, 3> pixel{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(kGlTestWidth / 2, kGlTestHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    SkyBox sky_;
};

TEST_F(SkyBoxGlTest, ShowsTheFaceTheCameraLooksAt) {
    struct Case {
        glm::vec3 eye;
        glm::vec3 target;
        glm::vec3 up;
        size_t face;
    };
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 4},     // looking down -Z
        {{0, 0, -5}, {0, 0, 0}, {0, 1, 0}, 5},    // +Z
        {{-30, 2, 0}, {0, 2, 0}, {0, 1, 0}, 1},   // +X, from far out: the sky stays around the camera
        {{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 0},    // -X
        {{0, 0, 0}, {0, 1, 0}, {0, 0, -1}, 3},    // up
        {{0, 0, 0}, {0, -1, 0}, {0, 0, 1}, 2},    // down
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CentreSeenFrom(c.eye, c.target, c.up), kFaceColours[c.face]) << "face " << c.face;
    }
}

TEST_F(SkyBoxGlTest, ColourTintsAndRotationTurnsTheCube) {
    sky_.colour = glm::vec3(0.5f);
    const std::array<uint8_t, 3> tinted = CentreSeenFrom({0, 0, 5}, {0, 0, 0});
    EXPECT_NEAR(tinted[1], 100, 1);
    EXPECT_NEAR(tinted[2], 100, 1);

    // A quarter turn about +Y brings the +X face in front of a camera looking down -Z.
    sky_.colour = glm::vec3(1.0f);
    sky_.rotation = 90.0f;
    EXPECT_EQ(CentreSeenFrom({0, 0, 5}, {0, 0, 0}), kFaceColours[1]);
}

TEST_F(SkyBoxGlTest, LeavesDepthTestOnAndNoCubeMapBound) {
    glEnable(GL_CULL_FACE);
    glEnable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    CentreSeenFrom({0, 0, 5}, {0, 0, 0});
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyBoxGlTest, MisuseIsAnError) {
    try {
        sky_.init({0, 0, 0}, 1.0f, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "SkyBox::init() called twice!");
    }
    try {
        sky_.render(0.0);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "SkyBox::render() called without setting camera first");
    }
}

}  // namespace
