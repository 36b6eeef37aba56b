// Shapes and meshes drawn into a frame buffer; the pixels read back show where they landed.
#include <array>
#include <memory>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "support/gl_fixture.h"
#include "util/easydraw/custom_mesh.h"
#include "util/easydraw/easydraw.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/stock_shaders.h"

namespace {

// Draws quads, rectangles, boxes, spheres and custom meshes with GL and judges them by the alpha
// of the pixels read back. A test binds a program, sets its uniforms, draws, calls read() and then
// counts pixels in the client-side copy. That copy shows the last read(), so a test that draws
// again calls clear() first and read() afterwards. Expected positions follow from the 32-pixel
// side: clip space runs from -1 to 1, so one clip unit is 16 pixels. The mesh tests also check
// element counts, the dirty flag and the lifetime of GL names.
constexpr int kSize = 32;

// Draws into a 32 x 32 frame buffer cleared to transparent black; covered() reads a pixel back.
class EasyDrawTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        target_ = std::make_unique<FBO>(kSize, kSize, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
        // Alpha 0 marks an untouched pixel. The shaders here write alpha 1, which reads back as
        // 255, the value covered() looks for.
        glClearColor(0, 0, 0, 0);
        glDisable(GL_DEPTH_TEST);
        // With culling off the winding of a shape does not matter, which the mirrored box relies
        // on.
        glDisable(GL_CULL_FACE);
        // Binding with true also clears, so the clear colour has to be set before this line.
        target_->bind(true);
    }
    // The target is unbound while the object still exists, because unbind() puts back the bindings
    // and viewport that bind() saved.
    void TearDown() override {
        glUseProgram(0);
        target_->unbind();
        target_.reset();
    }

    // Reads from whichever frame buffer is bound for reading. A row is 32 x 4 = 128 bytes, a
    // multiple of 4, so the default pack alignment adds no padding.
    void read() { glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data()); }
    // Rows run from the bottom up, as glReadPixels delivers them. Pixel (16, 10) has its alpha at
    // (10 x 32 + 16) x 4 + 3 = 1347.
    bool covered(int x, int y) const { return pixels_[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] == 255; }
    // The upper bounds are exclusive: 8, 24, 16, 24 spans 16 columns and 8 rows, at most 128
    // pixels.
    int coveredCount(int x0, int x1, int y0, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += covered(x, y) ? 1 : 0;
            }
        }
        return count;
    }
    // Leaves pixels_ as it was, so covered() keeps answering from the old picture until the next
    // read().
    void clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

private:
    std::unique_ptr<FBO> target_;
    std::array<uint8_t, kSize * kSize * 4> pixels_{};
};

TEST_F(EasyDrawTest, TheFullScreenQuadCoversEveryPixel) {
    ShaderProgram flat(MakeColor2DConstructor("Flat"));
    flat.Bind();
    // With an identity projection the corners of the quad are clip coordinates already, so full
    // coverage means they span -1 to 1 on both axes.
    flat.SetUniformMat4("ProjectionMatrix", glm::mat4(1.0f));
    flat.SetUniform4f("Color", 1, 1, 1, 1);
    draw_fullscreen_quad();
    read();
    EXPECT_EQ(coveredCount(0, kSize, 0, kSize), kSize * kSize);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EasyDrawTest, RectanglesLandWhereTheyAreAskedForWithTextureCoordinates) {
    // The texture coordinate as colour: red grows to the right, green upwards.
    auto constructor = MakeTexture2DConstructor("Coordinates");
    // The last fragment body piece is replaced before the program is built from the constructor.
    // Alpha stays 1, so covered() still works.
    constructor->GetPiecesFromType(FragmentBody).back().text = "\tFragColor = vec4(TexCoordFrag, 0.0, 1.0);";
    ShaderProgram program(constructor);
    program.Bind();
    // The unit square fills the target, 32 pixels per unit: x 0.25 and width 0.5 give columns 8 to
    // 23, y 0.5 and height 0.25 give rows 16 to 23.
    program.SetUniformMat4("ProjectionMatrix", glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f));
    draw_rect(0.25f, 0.5f, 0.5f, 0.25f);
    read();
    EXPECT_EQ(coveredCount(0, kSize, 0, kSize), 16 * 8);
    // The same number inside the rectangle as in the whole target proves that nothing landed
    // outside it.
    EXPECT_EQ(coveredCount(8, 24, 16, 24), 16 * 8);
    std::array<uint8_t, 4> corner{};
    // Texture coordinates are sampled at pixel centres. Here u is 0.5 / 16, about 8 of 255, and v
    // is 0.5 / 8, about 16; at the opposite corner they are about 247 and 239.
    glReadPixels(8, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
    EXPECT_LT(corner[0], 20);
    EXPECT_LT(corner[1], 40);
    glReadPixels(23, 23, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner.data());
    EXPECT_GT(corner[0], 230);
    EXPECT_GT(corner[1], 210);

    clear();
    draw_rect(0.0f, 0.0f, 0.25f, 0.25f);  // a second call re-uploads its corners
    read();
    EXPECT_EQ(coveredCount(0, 8, 0, 8), 64);
    EXPECT_EQ(coveredCount(0, kSize, 0, kSize), 64);
}

TEST_F(EasyDrawTest, BoxesAndSpheresAreCentredAndSymmetric) {
    ShaderProgram flat(MakeColor3DConstructor("Flat3D"));
    flat.Bind();
    // Four units across 32 pixels make 8 pixels per unit, and the wide depth range keeps the near
    // and far planes off the shapes.
    flat.SetUniformMat4("ProjectionMatrix", glm::ortho(-2.0f, 2.0f, -2.0f, 2.0f, -10.0f, 10.0f));
    flat.SetUniformMat4("ModelViewMatrix", glm::rotate(glm::mat4(1.0f), 0.0f, glm::vec3(0, 1, 0)));
    flat.SetUniform4f("Color", 1, 1, 1, 1);

    draw_box(2.0f, 1.0f, 2.0f);  // x from -1 to 1 (pixels 8 to 23), y from -0.5 to 0.5 (12 to 19)
    read();
    EXPECT_EQ(coveredCount(8, 24, 12, 20), 16 * 8);
    EXPECT_EQ(coveredCount(0, kSize, 0, kSize), 16 * 8);

    clear();
    draw_box(-2.0f, 1.0f, 2.0f);  // mirrored: the same pixels
    read();
    EXPECT_EQ(coveredCount(0, kSize, 0, kSize), 16 * 8);

    clear();
    draw_sphere(1.0f);  // a disc of radius 8 pixels around the centre
    read();
    EXPECT_TRUE(covered(16, 16));
    // The centre of this pixel lies 5.5 pixels right of the middle, inside the radius of 8. Pixel
    // (26, 16) lies 10.5 away, outside it.
    EXPECT_TRUE(covered(21, 16));
    EXPECT_TRUE(covered(16, 10));
    EXPECT_FALSE(covered(26, 16));
    EXPECT_FALSE(covered(10, 10) && covered(22, 22) && covered(9, 9));
    EXPECT_FALSE(covered(0, 0));
    const int left = coveredCount(0, 16, 0, kSize);
    const int right = coveredCount(16, kSize, 0, kSize);
    // The outline is made of straight triangle edges, so the two halves may differ by a few border
    // pixels.
    EXPECT_NEAR(left, right, 4);
    EXPECT_NEAR(left + right, 201, 20);  // pi x 8 x 8

    clear();
    draw_sphere(1.5f);  // a new radius rebuilds the sphere
    read();
    // About 11.5 pixels from the middle: inside the new radius of 12 but outside the old one of 8,
    // so a sphere kept from the first call would miss it.
    EXPECT_TRUE(covered(27, 16));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Positions at location 0 moved by a per-instance matrix at locations 8 to 11.
std::shared_ptr<ShaderConstructor> instancedConstructor() {
    auto constructor = std::make_shared<ShaderConstructor>("Instanced", 420);
    constructor->AddPiece(VertexGlobals, ShaderPieceKind::Inline,
                          "layout (location = {VertexAttribPosition}) in vec3 Position;");
    // A mat4 attribute takes four consecutive locations, one per column, which is why one
    // declaration fills 8 to 11.
    constructor->AddPiece(VertexGlobals, ShaderPieceKind::Inline,
                          "layout (location = {VertexAttribMatrix}) in mat4 InstanceMatrix;");
    constructor->AddPiece(VertexBody, ShaderPieceKind::Inline, "\tgl_Position = InstanceMatrix * vec4(Position, 1.0);");
    constructor->AddPiece(FragmentGlobals, ShaderPieceKind::Inline, "out vec4 FragColor;");
    constructor->AddPiece(FragmentBody, ShaderPieceKind::Inline, "\tFragColor = vec4(1.0);");
    return constructor;
}

TEST_F(EasyDrawTest, AnInstancedIndexedMeshDrawsEveryInstance) {
    ShaderProgram program(instancedConstructor());
    program.Bind();
    // A square of 0.25 x 0.25 in clip space (4 x 4 pixels) around the origin.
    const std::vector<float> positions{-0.125f, -0.125f, 0, 0.125f, -0.125f, 0, 0.125f, 0.125f, 0, -0.125f, 0.125f, 0};
    const std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    std::vector<float> matrices;
    for (const float x : {-0.5f, 0.5f}) {
        const glm::mat4 move = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, 0.0f));
        // Each matrix adds 16 floats in column order, so two instances make 32 floats.
        matrices.insert(matrices.end(), glm::value_ptr(move), glm::value_ptr(move) + 16);
    }
    CustomMesh mesh;
    mesh.draw(GL_TRIANGLES);  // nothing set yet: a vertex array, and nothing drawn
    EXPECT_NE(mesh.vao, 0u);
    EXPECT_EQ(mesh.vertex_count, 0u);

    // The third argument counts floats, not vertices: 12 floats at stride 3 are 4 vertices. The
    // closing 0 is the divisor, so the attribute advances per vertex.
    mesh.set_attribute(VertexAttribPosition, 3, static_cast<uint32_t>(positions.size()), positions.data(), 0);
    mesh.set_indices(static_cast<uint32_t>(indices.size()), indices.data());
    mesh.set_instance_matrices(static_cast<uint32_t>(matrices.size()), matrices.data());
    mesh.draw(GL_TRIANGLES);
    // The counts are worked out during draw(), which also clears the dirty flag.
    EXPECT_EQ(mesh.vertex_count, 4u);
    EXPECT_EQ(mesh.instance_count, 2u);
    EXPECT_FALSE(mesh.dirty);
    read();
    // Clip x -0.5 is pixel 8 and the square reaches 2 pixels to each side, hence columns 6 to 9.
    EXPECT_EQ(coveredCount(6, 10, 14, 18), 16);   // around clip x -0.5
    EXPECT_EQ(coveredCount(22, 26, 14, 18), 16);  // around clip x 0.5
    EXPECT_EQ(coveredCount(0, kSize, 0, kSize), 32);

    // One instance: the plain draw call, the matrix still fed with divisor 1.
    const glm::mat4 up = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.5f, 0.0f));
    // Going from 32 floats to 16 changes the instance count, so the mesh turns dirty and the next
    // draw() counts again.
    mesh.set_instance_matrices(16, glm::value_ptr(up));
    EXPECT_TRUE(mesh.dirty);
    clear();
    mesh.draw(GL_TRIANGLES);
    EXPECT_EQ(mesh.instance_count, 1u);
    read();
    EXPECT_EQ(coveredCount(14, 18, 22, 26), 16);
    EXPECT_EQ(coveredCount(0, kSize, 0, kSize), 16);

    // A new stride with the same float count keeps the applied layout.
    mesh.set_attribute(VertexAttribPosition, 2, static_cast<uint32_t>(positions.size()), positions.data(), 0);
    EXPECT_FALSE(mesh.dirty);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EasyDrawTest, AMeshWithoutIndicesDrawsItsVertices) {
    ShaderProgram flat(MakeColor2DConstructor("Flat"));
    flat.Bind();
    flat.SetUniformMat4("ProjectionMatrix", glm::mat4(1.0f));
    flat.SetUniform4f("Color", 1, 1, 1, 1);
    const std::vector<float> corners{0, 0, 1, 0, 1, 1, 0, 1};
    CustomMesh mesh;
    mesh.set_attribute(VertexAttribPosition, 2, static_cast<uint32_t>(corners.size()), corners.data(), 0);
    mesh.draw(GL_QUADS);
    EXPECT_EQ(mesh.vertex_count, 4u);
    read();
    // Clip 0 to 1 is the upper right quarter, 16 x 16 pixels.
    EXPECT_EQ(coveredCount(16, 32, 16, 32), 256);
    EXPECT_EQ(coveredCount(0, kSize, 0, kSize), 256);
}

TEST_F(EasyDrawTest, AMeshMovesItsGlNamesAndReleasesThemWhenItGoes) {
    const std::vector<float> corners{0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<uint32_t> indices{0, 1, 2, 3};
    auto mesh = std::make_unique<CustomMesh>();
    mesh->set_attribute(VertexAttribPosition, 2, static_cast<uint32_t>(corners.size()), corners.data(), 0);
    mesh->set_indices(static_cast<uint32_t>(indices.size()), indices.data());
    mesh->draw(GL_QUADS);
    // The names are copied out after the first draw, since the mesh they are read from is
    // destroyed before they are checked.
    const GLuint buffer = mesh->attributes[0].buffer;
    const GLuint elements = mesh->index_buffer;
    const GLuint vao = mesh->vao;

    CustomMesh moved(std::move(*mesh));
    // Destroying the moved-from mesh must not delete the buffers, which now belong to the new
    // owner.
    mesh.reset();
    EXPECT_TRUE(glIsBuffer(buffer));
    EXPECT_EQ(moved.vao, vao);
    {
        // The last owner dies with this scope and deletes the names, while the emptied mesh lives
        // on with a vertex array name of 0.
        CustomMesh last = std::move(moved);
        EXPECT_EQ(moved.vao, 0u);
    }
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsBuffer(elements));
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

class EasyDrawDeathTest : public EasyDrawTest {
protected:
    void SetUp() override {
        // In this style the child process runs the test again from its start instead of carrying
        // on from a fork, so it sets up GL for itself.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EasyDrawTest::SetUp();
    }
};

TEST_F(EasyDrawDeathTest, ASlotAboveTheAttributeLimitIsNamed) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &limit);
    ASSERT_LT(limit, CustomMesh::kSlotCount);
    const std::vector<float> values(9, 0.0f);
    // Both slots hold 9 / 3 = 3 vertices, so the counts agree and the location is what ends the
    // process. The limit differs between machines, hence the number pattern.
    EXPECT_EXIT(
        {
            CustomMesh mesh;
            mesh.set_attribute(VertexAttribPosition, 3, 9, values.data(), 0);
            mesh.set_attribute(VertexAttribTargetNormal0, 3, 9, values.data(), 0);
            mesh.draw(GL_TRIANGLES);
        },
        testing::ExitedWithCode(1),
        "CustomMesh attribute slot 24 needs vertex attribute location 24, but GL_MAX_VERTEX_ATTRIBS is [0-9]+");
    EXPECT_EXIT(
        {
            CustomMesh mesh;
            mesh.set_attribute(32, 3, 9, values.data(), 0);
        },
        testing::ExitedWithCode(1), "Assert failed");
    // 8 floats are not a whole number of 3-float vertices; likewise 15 floats below do not make a
    // 16-float matrix.
    EXPECT_EXIT(
        {
            CustomMesh mesh;
            mesh.set_attribute(0, 3, 8, values.data(), 0);
        },
        testing::ExitedWithCode(1), "Assert failed");
    EXPECT_EXIT(
        {
            CustomMesh mesh;
            mesh.set_instance_matrices(15, values.data());
        },
        testing::ExitedWithCode(1), "Assert failed");
}

}  // namespace
