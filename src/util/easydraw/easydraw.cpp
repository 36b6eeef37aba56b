/*
 * Draws two flat shapes from plain GL arrays and two solids through CustomMesh. Each drawing
 * function keeps its GL objects in a local static made on the first call, so that call already
 * needs a current context. The solids are built into one shared ShapeArrays and copied to their
 * own mesh by uploadShape, after which the next builder may overwrite it.
 */
#include "util/easydraw/easydraw.h"

#include <array>

#include <GL/glew.h>

#include "util/easydraw/custom_mesh.h"
#include "util/easydraw/shape_geometry.h"
#include "util/log/exit_msg.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

// Corners run counter-clockwise from the lower left, in step with the texture coordinates below.
constexpr std::array<float, 8> kQuadPositions{-1, -1, 1, -1, 1, 1, -1, 1};
constexpr std::array<float, 8> kQuadTexCoords{0, 0, 1, 0, 1, 1, 0, 1};
// Each level splits a triangle in four, so the 20 starting faces become 20 * 4^3 = 1280.
constexpr int kSphereDepth = 3;

// A vertex array with a position buffer (location 0) and a texture-coordinate buffer (location 2),
// two floats per vertex each.
struct QuadArrays {
    GLuint vao = 0;
    std::array<GLuint, 2> buffers{};
};

QuadArrays makeQuadArrays(const float* positions, const float* texcoords) {
    QuadArrays quad;
    glGenVertexArrays(1, &quad.vao);
    if (quad.vao == 0) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    glGenBuffers(2, quad.buffers.data());
    if (quad.buffers[0] == 0 || quad.buffers[1] == 0) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    glBindVertexArray(quad.vao);
    const std::array<std::pair<GLuint, const float*>, 2> streams{{{VertexAttribPosition, positions},
                                                                  {VertexAttribTexCoord1, texcoords}}};
    for (std::size_t i = 0; i < streams.size(); ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, quad.buffers[i]);
        // A null source leaves the buffer without storage but still records its layout, for
        // draw_rect to fill before drawing.
        if (streams[i].second != nullptr) {
            glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 8, streams[i].second, GL_STATIC_DRAW);
        }
        glEnableVertexAttribArray(streams[i].first);
        // This ties the attribute to the buffer bound now, so refilling that buffer later needs no
        // new layout.
        glVertexAttribPointer(streams[i].first, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return quad;
}

void drawQuadArrays(const QuadArrays& quad) {
    glBindVertexArray(quad.vao);
    glDrawArrays(GL_QUADS, 0, 4);
    glBindVertexArray(0);
}

// The box and the sphere share these arrays as scratch space.
ShapeArrays& scratchArrays() {
    static ShapeArrays arrays;
    return arrays;
}

// The four arrays must describe the same number of vertices, or the next draw is fatal. A box has
// 72 position floats and 48 texture floats, both 24 vertices.
void uploadShape(CustomMesh& mesh, const ShapeArrays& arrays) {
    const auto count = [](const std::vector<float>& array) { return static_cast<uint32_t>(array.size()); };
    mesh.set_attribute(VertexAttribPosition, 3, count(arrays.positions), arrays.positions.data(), 0);
    mesh.set_attribute(VertexAttribTexCoord1, 2, count(arrays.texcoords), arrays.texcoords.data(), 0);
    mesh.set_attribute(VertexAttribNormal, 3, count(arrays.normals), arrays.normals.data(), 0);
    mesh.set_attribute(VertexAttribTangent, 3, count(arrays.tangents), arrays.tangents.data(), 0);
}

}  // namespace

void draw_fullscreen_quad() {
    static const QuadArrays quad = makeQuadArrays(kQuadPositions.data(), kQuadTexCoords.data());
    drawQuadArrays(quad);
}

void draw_rect(float x, float y, float width, float height) {
    static const QuadArrays rect = makeQuadArrays(nullptr, nullptr);
    const std::array<float, 8> positions{x, y, x + width, y, x + width, y + height, x, y + height};
    glBindBuffer(GL_ARRAY_BUFFER, rect.buffers[0]);
    // A fresh store on each call leaves earlier draws with the data they were issued with.
    glBufferData(GL_ARRAY_BUFFER, sizeof(positions), positions.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, rect.buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuadTexCoords), kQuadTexCoords.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    drawQuadArrays(rect);
}

void draw_box(float width, float height, float depth, int /*flag*/) {
    static CustomMesh mesh;
    ShapeArrays& arrays = scratchArrays();
    // Rebuilt on every call, as no size is remembered. The float counts never vary, so later
    // uploads reuse the buffers.
    BuildBox(arrays, width, height, depth);
    uploadShape(mesh, arrays);
    mesh.draw(GL_QUADS);
}

void draw_sphere(float radius) {
    static CustomMesh mesh;
    static float builtRadius = -1.0f;
    // No build has this depth, so the first call builds even for a radius of -1.
    static int builtDepth = -1;
    if (radius != builtRadius || builtDepth != kSphereDepth) {
        ShapeArrays& arrays = scratchArrays();
        BuildSphere(arrays, radius, kSphereDepth);
        uploadShape(mesh, arrays);
        builtRadius = radius;
        builtDepth = kSphereDepth;
    }
    mesh.draw(GL_TRIANGLES);
}
