/*
 * Keeps one static cube mesh on the GPU and draws it with whatever program is bound. The first
 * draw uploads the vertex table and records its layout in a vertex array; later draws just bind
 * that array.
 */
#include <array>

#include <GL/glew.h>

#include "util/shaderprogram/vertex_attrib.h"
#include "util/texture/texturecube.h"

namespace {

// Half the edge length, so the cube is centred on the origin with edges of 1.
constexpr float h = 0.5f;
// 6 sides x 2 triangles x 3 corners. The triangles wind counter-clockwise seen from outside, so to
// a viewer inside the cube they are back faces under GL's default setting.
constexpr int kUnitCubeVertices = 36;
// 3 position + 3 normal + 2 texture coordinate floats; the table, the stride and the offsets below
// must change together.
constexpr int kFloatsPerVertex = 8;

// Position, normal, texture coordinate; faces back, front, left, right, bottom, top.
constexpr std::array<float, kUnitCubeVertices * kFloatsPerVertex> kUnitCube{
    -h, -h, -h, 0, 0, -1, 0, 0,  h,  h,  -h, 0, 0, -1, 1, 1,  h,  -h, -h, 0, 0, -1, 1, 0,
    h,  h,  -h, 0, 0, -1, 1, 1,  -h, -h, -h, 0, 0, -1, 0, 0,  -h, h,  -h, 0, 0, -1, 0, 1,

    -h, -h, h,  0, 0, 1,  0, 0,  h,  -h, h,  0, 0, 1,  1, 0,  h,  h,  h,  0, 0, 1,  1, 1,
    h,  h,  h,  0, 0, 1,  1, 1,  -h, h,  h,  0, 0, 1,  0, 1,  -h, -h, h,  0, 0, 1,  0, 0,

    -h, h,  h,  -1, 0, 0, 1, 0,  -h, h,  -h, -1, 0, 0, 1, 1,  -h, -h, -h, -1, 0, 0, 0, 1,
    -h, -h, -h, -1, 0, 0, 0, 1,  -h, -h, h,  -1, 0, 0, 0, 0,  -h, h,  h,  -1, 0, 0, 1, 0,

    h,  h,  h,  1, 0, 0,  1, 0,  h,  -h, -h, 1, 0, 0,  0, 1,  h,  h,  -h, 1, 0, 0,  1, 1,
    h,  -h, -h, 1, 0, 0,  0, 1,  h,  h,  h,  1, 0, 0,  1, 0,  h,  -h, h,  1, 0, 0,  0, 0,

    -h, -h, -h, 0, -1, 0, 0, 1,  h,  -h, -h, 0, -1, 0, 1, 1,  h,  -h, h,  0, -1, 0, 1, 0,
    h,  -h, h,  0, -1, 0, 1, 0,  -h, -h, h,  0, -1, 0, 0, 0,  -h, -h, -h, 0, -1, 0, 0, 1,

    -h, h,  -h, 0, 1, 0,  0, 1,  h,  h,  h,  0, 1, 0,  1, 0,  h,  h,  -h, 0, 1, 0,  1, 1,
    h,  h,  h,  0, 1, 0,  1, 0,  -h, h,  -h, 0, 1, 0,  0, 1,  -h, h,  h,  0, 1, 0,  0, 0,
};

// Plain ids without a destructor: the buffers are not deleted here and last as long as the GL
// context.
struct UnitCubeBuffers {
    GLuint vertexArray = 0;
    GLuint buffer = 0;
};

UnitCubeBuffers MakeUnitCube() {
    UnitCubeBuffers cube;
    glGenVertexArrays(1, &cube.vertexArray);
    glGenBuffers(1, &cube.buffer);
    glBindVertexArray(cube.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, cube.buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kUnitCube), kUnitCube.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Offsets count floats, not bytes: the normal's 3 becomes byte 12 and the texture coordinate's
    // 6 becomes byte 24 of the 32-byte stride.
    const struct {
        GLuint location;
        GLint components;
        size_t offset;
    } attributes[] = {{VertexAttribPosition, 3, 0}, {VertexAttribNormal, 3, 3}, {VertexAttribTexCoord1, 2, 6}};
    for (const auto& attribute : attributes) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(attribute.offset * sizeof(float)));
    }
    // Each attribute pointer has already captured the buffer, so unbinding it does not detach it
    // from the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    return cube;
}

}  // namespace

void draw_unit_cube() {
    static const UnitCubeBuffers cube = MakeUnitCube();
    glBindVertexArray(cube.vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, kUnitCubeVertices);
    // Leaves no vertex array bound, so later attribute calls cannot alter the cube; a caller's own
    // binding is not restored.
    glBindVertexArray(0);
}
