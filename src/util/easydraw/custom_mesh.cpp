/*
 * Keeps vertex data in GL buffers and draws it through one vertex array. The setters upload at
 * once and set dirty when a float or index count changes; draw makes the vertex array on first use
 * and, while dirty is set, runs apply_layout, which checks the slots, derives the vertex and
 * instance counts and records the attribute pointers. A GL name of 0 means not made yet, and
 * creation, release and moves all rely on that. Setters and draw need a current GL context.
 */
#include "util/easydraw/custom_mesh.h"

#include <utility>

#include "util/log/exit_msg.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

// Serves floats and 32-bit indices alike, both four bytes. Widening before the multiplication
// keeps 2^30 elements from wrapping to 0 bytes where pointers have 64 bits.
std::intptr_t byteOffset(uint32_t floats) { return static_cast<std::intptr_t>(floats) * 4; }

}  // namespace

CustomMeshCounts CountCustomMeshElements(const std::array<CustomMeshAttribute, CustomMesh::kSlotCount>& slots) {
    CustomMeshCounts counts;
    for (const CustomMeshAttribute& slot : slots) {
        if (slot.buffer == 0) {
            continue;
        }
        if (slot.divisor == 0) {
            const uint32_t vertices = slot.count / slot.stride;
            // Zero stands for no count yet, so the first slot that has vertices sets the number
            // later slots must match: 36 floats of stride 3 give 12.
            if (counts.vertex_count == 0) {
                counts.vertex_count = vertices;
            } else if (vertices != counts.vertex_count) {
                ExitMsg(__FILE__, __LINE__, "Count {} does not match att.count {} / att.stride {}",
                        counts.vertex_count, slot.count, slot.stride);
            }
        } else {
            // An instance takes stride floats at each of its locations: 32 floats with stride 4
            // and 4 locations are 2 instances.
            const uint32_t instances = slot.count / (slot.stride * slot.locations);
            if (counts.instance_count == 0) {
                counts.instance_count = instances;
            } else if (instances != counts.instance_count) {
                ExitMsg(__FILE__, __LINE__, "Assert failed");
            }
        }
    }
    return counts;
}

void CheckCustomMeshLocations(const std::array<CustomMeshAttribute, CustomMesh::kSlotCount>& slots,
                              int32_t maxVertexAttribs) {
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot].buffer == 0) {
            continue;
        }
        // A matrix slot 8 with 4 locations ends at 11, which fits a limit of 16; slot 31 with one
        // location does not.
        const auto lastLocation = static_cast<int64_t>(slot) + slots[slot].locations - 1;
        if (lastLocation >= maxVertexAttribs) {
            ExitMsg(__FILE__, __LINE__,
                    "CustomMesh attribute slot {} needs vertex attribute location {}, but GL_MAX_VERTEX_ATTRIBS is {}",
                    slot, lastLocation, maxVertexAttribs);
        }
    }
}

// The members start from their defaults, so the release inside the assignment finds only zero
// names and makes no GL call.
CustomMesh::CustomMesh(CustomMesh&& other) noexcept { *this = std::move(other); }

CustomMesh& CustomMesh::operator=(CustomMesh&& other) noexcept {
    if (this != &other) {
        // The names held so far must be deleted before they are overwritten, or nothing could free
        // them later.
        release();
        dirty = other.dirty;
        vertex_count = other.vertex_count;
        instance_count = other.instance_count;
        vao = std::exchange(other.vao, 0);
        attributes = other.attributes;
        // The array was copied whole, so the source's names are cleared here; otherwise both
        // meshes would delete the same buffers.
        for (CustomMeshAttribute& attribute : other.attributes) {
            attribute.buffer = 0;
        }
        indices = other.indices;
        index_count = other.index_count;
        index_buffer = std::exchange(other.index_buffer, 0);
        texel_buffer = std::exchange(other.texel_buffer, 0);
        texel_texture = std::exchange(other.texel_texture, 0);
        texel_count = std::exchange(other.texel_count, 0);
    }
    return *this;
}

CustomMesh::~CustomMesh() { release(); }

// Each name is zeroed once deleted, so a second call does nothing. The GL context must be current
// if any name is non-zero; a mesh that was never filled needs none.
void CustomMesh::release() noexcept {
    for (CustomMeshAttribute& attribute : attributes) {
        if (attribute.buffer != 0) {
            glDeleteBuffers(1, &attribute.buffer);
            attribute.buffer = 0;
        }
    }
    if (index_buffer != 0) {
        glDeleteBuffers(1, &index_buffer);
        index_buffer = 0;
    }
    if (vao != 0) {
        glDeleteVertexArrays(1, &vao);
        vao = 0;
    }
    if (texel_texture != 0) {
        glDeleteTextures(1, &texel_texture);
        texel_texture = 0;
    }
    if (texel_buffer != 0) {
        glDeleteBuffers(1, &texel_buffer);
        texel_buffer = 0;
    }
    texel_count = 0;
}

// Reads count and data from the slot, so callers store them first. countChanged must compare
// against the count of the previous upload, since it decides whether the existing storage has the
// right size.
void CustomMesh::upload_slot(CustomMeshAttribute& slot, bool countChanged) {
    if (slot.buffer == 0) {
        glGenBuffers(1, &slot.buffer);
        if (slot.buffer == 0) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, slot.buffer);
    if (countChanged) {
        glBufferData(GL_ARRAY_BUFFER, byteOffset(slot.count), slot.data, GL_DYNAMIC_DRAW);
    } else {
        // The size is the same, so the contents are replaced without a new allocation.
        glBufferSubData(GL_ARRAY_BUFFER, 0, byteOffset(slot.count), slot.data);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CustomMesh::set_attribute(int32_t slot, uint32_t stride, uint32_t count, const float* data, uint32_t divisor) {
    // The stride is tested before the remainder is taken, so a stride of 0 never divides. The
    // count is in floats, not vertices: 12 vertices of stride 3 are passed as 36.
    if (slot < 0 || slot >= kSlotCount || stride < 1 || stride > 4 || count % stride != 0) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    CustomMeshAttribute& attribute = attributes[static_cast<std::size_t>(slot)];
    // Compared before the slot is overwritten, because both the dirty flag and the choice of
    // upload depend on the old count.
    const bool countChanged = count != attribute.count;
    if (countChanged) {
        dirty = true;
    }
    attribute.count = count;
    attribute.stride = stride;
    attribute.data = data;
    attribute.divisor = divisor;
    upload_slot(attribute, countChanged);
}

void CustomMesh::set_indices(uint32_t count, const uint32_t* data) {
    const bool countChanged = count != index_count;
    if (countChanged) {
        dirty = true;
    }
    indices = data;
    index_count = count;
    if (index_buffer == 0) {
        glGenBuffers(1, &index_buffer);
        if (index_buffer == 0) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
    }
    // The element buffer binding is part of the bound vertex array, so call this with none bound;
    // otherwise that array would lose its index buffer at the unbind below. draw leaves none
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    if (countChanged) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, byteOffset(count), data, GL_STATIC_DRAW);
    } else {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, byteOffset(count), data);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CustomMesh::set_instance_matrices(uint32_t count, const float* data) {
    if (count % 16 != 0) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    CustomMeshAttribute& attribute = attributes[VertexAttribMatrix];
    const bool countChanged = count != attribute.count;
    if (countChanged) {
        dirty = true;
    }
    attribute.count = count;
    // A matrix goes in as four columns of four floats at consecutive locations, and divisor 1
    // advances it once per instance. A count of 48 therefore gives 3 instances.
    attribute.stride = 4;
    attribute.data = data;
    attribute.locations = 4;
    attribute.divisor = 1;
    upload_slot(attribute, countChanged);
}

// Leaves dirty alone, because the vertex array does not refer to the texel buffer and its layout
// stays valid.
void CustomMesh::set_vertex_texels(uint32_t count, const float* data) {
    if (count % 3 != 0) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    if (texel_buffer == 0) {
        glGenBuffers(1, &texel_buffer);
        glGenTextures(1, &texel_texture);
        if (texel_buffer == 0 || texel_texture == 0) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
    }
    glBindBuffer(GL_TEXTURE_BUFFER, texel_buffer);
    if (count != texel_count) {
        glBufferData(GL_TEXTURE_BUFFER, byteOffset(count), data, GL_STATIC_DRAW);
    } else {
        glBufferSubData(GL_TEXTURE_BUFFER, 0, byteOffset(count), data);
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    // Attaching again after a reallocation keeps the texture on the buffer's current store.
    glBindTexture(GL_TEXTURE_BUFFER, texel_texture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGB32F, texel_buffer);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    texel_count = count;
}

void CustomMesh::apply_layout() {
    GLint maxVertexAttribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxVertexAttribs);
    // Both checks run before any vertex array state is touched.
    CheckCustomMeshLocations(attributes, maxVertexAttribs);
    const CustomMeshCounts counts = CountCustomMeshElements(attributes);

    glBindVertexArray(vao);
    for (std::size_t slot = 0; slot < attributes.size(); ++slot) {
        const CustomMeshAttribute& attribute = attributes[slot];
        if (attribute.buffer == 0) {
            continue;
        }
        glBindBuffer(GL_ARRAY_BUFFER, attribute.buffer);
        // A stride of 0 tells GL the elements are tightly packed, which suits one location per
        // vertex. Matrix columns are interleaved, so they need the full 4 * 4 * 4 = 64 bytes, with
        // column 2 starting at byte 32.
        const GLsizei byteStride =
            attribute.divisor == 0 ? 0 : static_cast<GLsizei>(attribute.locations * attribute.stride * 4);
        for (uint32_t part = 0; part < attribute.locations; ++part) {
            const auto location = static_cast<GLuint>(slot + part);
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, static_cast<GLint>(attribute.stride), GL_FLOAT, GL_FALSE, byteStride,
                                  reinterpret_cast<const void*>(byteOffset(part * attribute.stride)));
            glVertexAttribDivisor(location, attribute.divisor);
        }
    }
    // Harmless to the layout: each attribute pointer has already recorded the buffer that was
    // bound when it was set.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (index_count > 0) {
        // Bound while the vertex array is, which stores it there for the indexed draws.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    }
    glBindVertexArray(0);
    vertex_count = counts.vertex_count;
    instance_count = counts.instance_count;
    dirty = false;
}

void CustomMesh::draw(GLenum mode) {
    if (vao == 0) {
        glGenVertexArrays(1, &vao);
        if (vao == 0) {
            ExitMsg(__FILE__, __LINE__, "Assert failed");
        }
    }
    // dirty starts out true, so a newly made mesh gets its layout on the first draw.
    if (dirty) {
        apply_layout();
    }
    if (vertex_count == 0) {
        return;
    }
    glBindVertexArray(vao);
    const auto instances = static_cast<GLsizei>(instance_count);
    if (index_count > 0) {
        const auto count = static_cast<GLsizei>(index_count);
        // An instance count of 0, when no slot is per instance, still draws the mesh once through
        // the plain call.
        if (instance_count > 1) {
            // With an index buffer bound, the null pointer is an offset of 0 into it.
            glDrawElementsInstanced(mode, count, GL_UNSIGNED_INT, nullptr, instances);
        } else {
            glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
        }
    } else {
        const auto count = static_cast<GLsizei>(vertex_count);
        if (instance_count > 1) {
            glDrawArraysInstanced(mode, 0, count, instances);
        } else {
            glDrawArrays(mode, 0, count);
        }
    }
    glBindVertexArray(0);
}
