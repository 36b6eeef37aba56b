// Cube maps on a real context: faces from the data layer, the GL cube map, the prefiltered chain.
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/texture/image_bytes.h"
#include "util/texture/texturecube.h"

namespace {

// Each path is used twice: to read the shader from disk, relative to the working directory, and as
// the name of its entry in the store.
constexpr const char* kVertexShader = "data/util/texture/texture_cube_mip_maps.vert";
constexpr const char* kFragmentShader = "data/util/texture/texture_cube_mip_maps.frag";

// A file that cannot be opened gives an empty vector and no error, so the caller has to check for
// that.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Face pixels told apart by face, row and column: every texel of the cube is different.
std::vector<uint8_t> FaceSamples(int face, int size, int channels) {
    std::vector<uint8_t> samples;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The red byte names the face, from 10 for face 0 to 210 for face 5. Green falls with
            // the row and blue rises with the column. At side 6, the largest used here, blue
            // reaches 20 + 45 * 5 = 245 and still fits a byte.
            samples.push_back(static_cast<uint8_t>(40 * face + 10));
            samples.push_back(static_cast<uint8_t>(255 - 30 * y));
            samples.push_back(static_cast<uint8_t>(20 + 45 * x));
            if (channels == 4) samples.push_back(255);
        }
    }
    return samples;
}

// The faces and the prefilter shaders as entries of the data pack's store.
class TextureCubeTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        const std::vector<uint8_t> vertex = ReadFile(kVertexShader);
        const std::vector<uint8_t> fragment = ReadFile(kFragmentShader);
        // Catches a run from the wrong working directory here, before it turns up as a shader
        // failure. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_FALSE(vertex.empty());
        // Emptied first, so that the store holds just this test's entries.
        DataFile::reset();
        g_dataFileMode = 1;
        DataFile::add_entry(DataFileEntry{kVertexShader, vertex, false});
        DataFile::add_entry(DataFileEntry{kFragmentShader, fragment, false});
    }
    // The store and the mode are global and outlast the fixture, so both are put back for whatever
    // runs next.
    void TearDown() override {
        DataFile::reset();
        g_dataFileMode = 0;
    }

    // Writes a cube under the naming scheme, every face size x size except one of otherSize.
    static void AddCube(const std::string& base, int scheme, int size, int channels = 3, int oddFace = -1,
                        int otherSize = 0) {
        const CubeFaceNames names = CubeFaceFileNames(base, "png", scheme);
        for (int face = 0; face < 6; ++face) {
            // The default oddFace of -1 matches no face, so every face then gets the common size.
            const int side = face == oddFace ? otherSize : size;
            DataFile::add_entry(DataFileEntry{names[static_cast<size_t>(face)],
                                              EncodePng(side, side, channels, 8, FaceSamples(face, side, channels)),
                                              false});
        }
    }

    // Level `level` of a GL face of a cube map as floats (RGB).
    static std::vector<float> ReadFace(GLuint cube, GLenum glFace, GLint level) {
        // glFace runs from 0 to 5 and is added to GL_TEXTURE_CUBE_MAP_POSITIVE_X, because the six
        // face targets have consecutive values.
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + glFace, level, GL_TEXTURE_WIDTH, &width);
        // The width is asked from GL for this level, and since cube faces are square it also
        // serves as the height.
        std::vector<float> pixels(static_cast<size_t>(width * width * 3));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + glFace, level, GL_RGB, GL_FLOAT, pixels.data());
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return pixels;
    }
    // The 8-bit form of ReadFace for level 0, so that results can be compared exactly with the
    // loaded image bytes.
    static std::vector<uint8_t> ReadFaceBytes(GLuint cube, GLenum glFace) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + glFace, 0, GL_TEXTURE_WIDTH, &width);
        std::vector<uint8_t> pixels(static_cast<size_t>(width * width * 3));
        // A face 2 texels wide has rows of 6 bytes, which the default alignment would pad to 8 and
        // so overrun the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + glFace, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return pixels;
    }
};

// GL face order +X, -X, +Y, -Y, +Z, -Z against the engine's -X, +X, -Y, +Y, -Z, +Z.
constexpr std::array<size_t, 6> kEngineFace{1, 0, 3, 2, 5, 4};

TEST_F(TextureCubeTest, FacesGoToTheGlFacesOfTheirNames) {
    // The files follow scheme 1, but the constructor is given just the base path and extension and
    // has to find the scheme itself.
    AddCube("data/sky/a_", 1, 4);
    const TextureCube cube("data/sky/a_", "png", false);
    ASSERT_NE(cube._texture_id, 0u);
    EXPECT_EQ(cube._width, 4);
    EXPECT_EQ(cube._height, 4);
    EXPECT_EQ(cube._bpp, 24u);
    EXPECT_EQ(cube._internal_format, static_cast<GLenum>(GL_RGB8));
    EXPECT_EQ(cube._format, static_cast<GLenum>(GL_RGB));
    // A side of 4 gives the levels 4, 2 and 1.
    EXPECT_EQ(cube.GetMipCount(), 3);
    EXPECT_EQ(cube._base_path, "data/sky/a_");
    EXPECT_FALSE(cube._prefiltered);
    for (GLenum glFace = 0; glFace < 6; ++glFace) {
        // Translates between the two face orders: GL face 0 is +X, which is face 1 of the engine.
        EXPECT_EQ(ReadFaceBytes(cube._texture_id, glFace), cube._faces[kEngineFace[glFace]].imageData) << glFace;
        EXPECT_NE(cube._faces[glFace]._texture_id, 0u);  // every face is a texture of its own too
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureCubeTest, FlippedFacesAreRowReversed) {
    AddCube("f_", 4, 2, 4);
    const TextureCube cube("f_", "png", true, true);
    EXPECT_TRUE(cube._flip_faces);
    EXPECT_TRUE(cube._environment);
    EXPECT_EQ(cube._internal_format, static_cast<GLenum>(GL_RGBA8));
    for (size_t face = 0; face < 6; ++face) {
        // The reversed rows go to _face_data, while _faces keeps the images as they were loaded.
        EXPECT_EQ(cube._face_data[face], cube._faces[face].get_image_data_flipped_vertically());
        // Shows that the reversal had an effect. It needs faces of at least two differing rows,
        // here with green 255 and 225.
        EXPECT_NE(cube._face_data[face], cube._faces[face].imageData);
    }
}

TEST_F(TextureCubeTest, MissingFacesAreAnExceptionNamingThePath) {
    AddCube("m_", 0, 2);
    // Caught by hand so that the text can be compared. Without an exception, ADD_FAILURE fails the
    // test.
    try {
        const TextureCube cube("m_", "jpg", false);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        // The png files exist but jpg was asked for. The message names the first face, -X, with
        // its alternative spellings.
        EXPECT_STREQ(error.what(), "Could not find cubemap files with path m_[negx|left].jpg");
    }
}

TEST_F(TextureCubeTest, PrefilteringRendersEveryLevelAndKeepsLevelZero) {
    AddCube("p_", 0, 4);
    TextureCube cube("p_", "png", false);
    // The id and the pixels are saved now because prefiltering replaces the GL texture and deletes
    // the old one.
    const GLuint original = cube._texture_id;
    std::array<std::vector<uint8_t>, 6> before;
    for (GLenum glFace = 0; glFace < 6; ++glFace) before[glFace] = ReadFaceBytes(original, glFace);

    cube.create_prefiltered_mipmaps();
    EXPECT_TRUE(cube._prefiltered);
    EXPECT_NE(cube._texture_id, original);
    EXPECT_EQ(glIsTexture(original), GL_FALSE);
    // The field still describes the 8-bit source, whereas the new GL storage queried below is
    // GL_RGB16F.
    EXPECT_EQ(cube._internal_format, static_cast<GLenum>(GL_RGB8));  // the 8-bit values stay
    // Prefiltering renders into a framebuffer, so its GL state must be put back: depth testing off
    // and the default framebuffer bound.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);

    glBindTexture(GL_TEXTURE_CUBE_MAP, cube._texture_id);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGB16F);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    for (GLenum glFace = 0; glFace < 6; ++glFace) {
        // Roughness 0: level 0 is the environment itself, texel for texel inside the face; along the
        // edges seamless filtering may take in a little of the neighbouring face.
        const std::vector<float> level0 = ReadFace(cube._texture_id, glFace, 0);
        // Has to stop on a mismatch, because the loop below uses the same index for both vectors.
        ASSERT_EQ(level0.size(), before[glFace].size());
        for (size_t i = 0; i < level0.size(); ++i) {
            // Three values make a texel and four texels a row. Value 17 is in texel 5, at x = 1
            // and y = 1, which is inside.
            const size_t x = (i / 3) % 4;
            const size_t y = (i / 3) / 4;
            const bool inside = x > 0 && x < 3 && y > 0 && y < 3;
            // One 8-bit step is 1/255, about 0.004, so the inner tolerance is about half a step.
            EXPECT_NEAR(level0[i], before[glFace][i] / 255.0f, inside ? 2e-3f : 0.05f)
                << "face " << glFace << " value " << i;
        }
        // Lower levels are blends: finite and inside the range of the cube's values.
        for (GLint level = 1; level < 3; ++level) {
            const std::vector<float> pixels = ReadFace(cube._texture_id, glFace, level);
            // Level 1 has 2 * 2 * 3 = 12 values and level 2 a single texel of 3.
            EXPECT_EQ(pixels.size(), static_cast<size_t>(level == 1 ? 12 : 3));
            for (const float value : pixels) {
                ASSERT_TRUE(std::isfinite(value));
                EXPECT_GE(value, 0.0f);
                EXPECT_LE(value, 1.0f);
            }
        }
    }
    // The blurred +Z face still leans to its own colour: its red is its face's (face 5: 210).
    const std::vector<float> small = ReadFace(cube._texture_id, 4, 2);
    // The red of the six faces averages 110/255, about 0.43, so an even blend of the whole cube
    // would fail; the face's own 210/255 is about 0.82.
    EXPECT_GT(small[0], 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Halving rounds down for a side that is no power of two: 6, 3, 1. Level 1 then has 3 * 3 texels.
TEST_F(TextureCubeTest, APrefilteredSixTexelCubeHasThreeLevels) {
    AddCube("six_", 2, 6);
    TextureCube cube("six_", "png", false);
    EXPECT_EQ(cube.GetMipCount(), 3);
    cube.create_prefiltered_mipmaps();
    EXPECT_EQ(ReadFace(cube._texture_id, 0, 1).size(), 3u * 3u * 3u);
    EXPECT_EQ(ReadFace(cube._texture_id, 0, 2).size(), 3u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureCubeTest, UnitCubeDrawsThirtySixVerticesAroundTheOrigin) {
    // Seen from inside, every pixel of the view is covered.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    // The eye is inside the cube and sees the backs of its faces if they are wound for a view from
    // outside, so culling must not drop them.
    glDisable(GL_CULL_FACE);
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Equal extents and near distance give a 90 degree view in both directions from the origin.
    glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    draw_unit_cube();
    std::vector<uint8_t> pixels(kGlTestWidth * kGlTestHeight * 4);
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // White is drawn over a buffer cleared to 0, so a red byte below 255 marks a gap, such as one
    // along an edge.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i], 255) << "pixel " << i / 4;
    }
    // The matrices belong to the context, so the projection is reset and the matrix mode returns
    // to GL's default.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

class TextureCubeDeathTest : public TextureCubeTest {
protected:
    void SetUp() override {
        // The child runs the test again from its start, so the store and the cubes added before a
        // death check exist there as well.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        TextureCubeTest::SetUp();
    }
};

TEST_F(TextureCubeDeathTest, DisagreeingFacesOddSizesAndSecondCreationAreFatal) {
    // Face 3 is 2x2 while the other five are 4x4.
    AddCube("mixed_", 0, 4, 3, 3, 2);
    EXPECT_EXIT(TextureCube("mixed_", "png", false), testing::ExitedWithCode(1), "Assert failed");
    // A side of 5 ends in the assertion, while the even side of 6 passes above.
    AddCube("odd_", 1, 5);
    EXPECT_EXIT(TextureCube("odd_", "png", false).create_prefiltered_mipmaps(), testing::ExitedWithCode(1),
                "Assert failed");
    AddCube("twice_", 2, 2);
    // The constructor has already made the GL cube map, so create() is a second attempt.
    EXPECT_EXIT(TextureCube("twice_", "png", false).create(), testing::ExitedWithCode(1),
                "Attempt to create an already initialized texture!");
}

}  // namespace
