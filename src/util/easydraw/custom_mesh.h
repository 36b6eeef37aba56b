// CustomMesh: a GL vertex array fed from up to 32 attribute slots, with optional 32-bit indices and
// optional per-instance data.
//
//   CustomMesh mesh;
//   mesh.set_attribute(VertexAttribPosition, 3, positions.size(), positions.data(), 0);
//   mesh.set_attribute(VertexAttribNormal, 3, normals.size(), normals.data(), 0);
//   mesh.set_instance_matrices(matrices.size() * 16, glm::value_ptr(matrices[0]));
//   mesh.draw(GL_TRIANGLES);  // instanced when more than one instance
//
// Slot i feeds attribute location i (a slot of instance matrices feeds four). Setters copy the
// caller's array into the slot's buffer at once; a changed float count makes the next draw apply
// the layout again. Every per-vertex slot must give the same vertex count. A slot whose locations
// reach GL_MAX_VERTEX_ATTRIBS is a fatal error. GL names are made on first use and released when
// the mesh goes away (a mesh can be moved, not copied).
//
// Per-vertex data that cannot be vertex attributes (locations above the limit) can ride along as
// vertex texels: a float buffer texture of three-component texels that the vertex stage reads by
// vertex index (set_vertex_texels; the caller binds `texel_texture` as GL_TEXTURE_BUFFER).
#pragma once

#include <array>
#include <cstdint>

#include <GL/glew.h>

struct CustomMeshAttribute {
    const float* data = nullptr;  // the array last handed over; not read again
    uint32_t stride = 0;          // floats per element of one location, 1 to 4
    uint32_t count = 0;           // floats in the array, a multiple of stride
    GLuint buffer = 0;            // 0 while the slot is not in use
    uint32_t divisor = 0;         // 0 per vertex, 1 per instance
    uint32_t locations = 1;       // consecutive locations fed: 1, or 4 for instance matrices
};

// The counts a layout gives: vertices from the per-vertex slots, instances from the per-instance ones.
struct CustomMeshCounts {
    uint32_t vertex_count = 0;
    uint32_t instance_count = 0;
};

class CustomMesh {
public:
    static constexpr int32_t kSlotCount = 32;

    CustomMesh() = default;
    CustomMesh(const CustomMesh&) = delete;
    CustomMesh& operator=(const CustomMesh&) = delete;
    CustomMesh(CustomMesh&& other) noexcept;
    CustomMesh& operator=(CustomMesh&& other) noexcept;
    ~CustomMesh();

    void set_attribute(int32_t slot, uint32_t stride, uint32_t count, const float* data, uint32_t divisor);
    void set_indices(uint32_t count, const uint32_t* data);
    // Column-major 4 x 4 matrices, one per instance, into slot 8 (locations 8 to 11).
    void set_instance_matrices(uint32_t count, const float* data);
    // Replaces the vertex texels by `count` floats (a multiple of 3: RGB32F texels); the buffer
    // texture is made on the first call.
    void set_vertex_texels(uint32_t count, const float* data);
    void draw(GLenum mode);

    bool dirty = true;
    uint32_t vertex_count = 0;
    uint32_t instance_count = 0;
    GLuint vao = 0;
    std::array<CustomMeshAttribute, kSlotCount> attributes{};
    const uint32_t* indices = nullptr;
    uint32_t index_count = 0;
    GLuint index_buffer = 0;
    GLuint texel_buffer = 0;
    GLuint texel_texture = 0;
    uint32_t texel_count = 0;  // floats in the texel buffer

private:
    void release() noexcept;
    void upload_slot(CustomMeshAttribute& slot, bool countChanged);
    void apply_layout();
};

// The vertex and instance counts of a set of slots (fatal when per-vertex slots disagree, or
// per-instance ones). Slots without a buffer take no part.
CustomMeshCounts CountCustomMeshElements(const std::array<CustomMeshAttribute, CustomMesh::kSlotCount>& slots);

// Fatal when a slot in use would feed a location at or above maxVertexAttribs.
void CheckCustomMeshLocations(const std::array<CustomMeshAttribute, CustomMesh::kSlotCount>& slots,
                              int32_t maxVertexAttribs);
