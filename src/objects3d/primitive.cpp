/*
 * Turns a primitive's flat float arrays into the slots and texels that its GPU mesh takes.
 * UpdateBufferObjects drives the upload: PrimitiveVertexSlots lists the base arrays, while
 * PrimitiveMorphTexels rearranges the arrays found by PrimitiveMorphSlots into a fixed block per
 * vertex. Slot entries only point at the primitive's vectors, so a list must be used up before
 * those vectors change or go away. TransformVertices works on the CPU copy alone.
 */
#include "objects3d/primitive.h"

#include <algorithm>
#include <atomic>

#include "util/log/exit_msg.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

// Counts every primitive made in the process, whichever world or scene makes it.
std::atomic<uint64_t> primitiveCounter{0};

// A morph list is either empty or exactly as long as its base list.
void AddMorphSlot(std::vector<PrimitiveSlot>& slots, int32_t slot, uint32_t components,
                  const std::vector<float>& values, const std::vector<float>& base) {
    // A target may move positions only: an empty list adds no slot, and its texels stay zero.
    if (values.empty()) {
        return;
    }
    if (values.size() != base.size()) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    slots.push_back(PrimitiveSlot{slot, components, &values});
}

}  // namespace

uint64_t PeekNextPrimitiveId() noexcept {
    // Only a snapshot: a primitive made on another thread in the meantime takes this value first.
    return primitiveCounter.load() + 1;
}

// The increment is one atomic step, so primitives made on different threads get different ids.
Primitive::Primitive() : id(++primitiveCounter) {}

PrimitiveVertexSlotList PrimitiveVertexSlots(const Primitive& primitive) {
    PrimitiveVertexSlotList list;
    // The stride decides, not the length: an empty array with a nonzero stride still takes a slot.
    // The five calls below match the five places of the fixed list, so another attribute needs a
    // larger one.
    const auto add = [&list](int32_t slot, uint32_t stride, const std::vector<float>& values) {
        if (stride != 0) {
            list.slots[list.count++] = PrimitiveSlot{slot, stride, &values};
        }
    };
    add(VertexAttribPosition, primitive.position_stride, primitive.positions);
    add(VertexAttribNormal, primitive.normal_stride, primitive.normals);
    add(VertexAttribTangent, primitive.tangent_stride, primitive.tangents);
    add(VertexAttribTexCoord1, primitive.texcoord_stride, primitive.texcoords);
    add(VertexAttribColor, primitive.color_stride, primitive.colors);
    return list;
}

std::vector<PrimitiveSlot> PrimitiveMorphSlots(const Primitive& primitive) {
    std::vector<PrimitiveSlot> slots;
    for (std::size_t k = 0; k < primitive.morph_targets.size(); ++k) {
        const MorphTarget& target = primitive.morph_targets[k];
        // Target k takes the k-th slot of each range, so target 2's normals go to 24 + 2 = 26. The
        // base strides serve as component counts.
        const auto offset = static_cast<int32_t>(k);
        AddMorphSlot(slots, VertexAttribTargetPosition0 + offset, primitive.position_stride, target.positions,
                     primitive.positions);
        AddMorphSlot(slots, VertexAttribTargetNormal0 + offset, primitive.normal_stride, target.normals,
                     primitive.normals);
        AddMorphSlot(slots, VertexAttribTargetTangent0 + offset, primitive.tangent_stride, target.tangents,
                     primitive.tangents);
    }
    return slots;
}

std::vector<float> PrimitiveMorphTexels(const Primitive& primitive) {
    constexpr std::size_t kTexelsPerVertex = 16;
    // A vertex's texels hold the slots of four targets; a fifth target's slots lie past them.
    if (primitive.morph_targets.size() > kMaxMorphTargets) {
        ExitMsg(__FILE__, __LINE__, "Maximum 4 morph targets supported as of now!");
    }
    const std::vector<PrimitiveSlot> slots = PrimitiveMorphSlots(primitive);
    // The stride test also guards the division below.
    if (slots.empty() || primitive.position_stride == 0) {
        return {};
    }
    const std::size_t vertices = primitive.positions.size() / primitive.position_stride;
    std::vector<float> texels(vertices * kTexelsPerVertex * 3, 0.0f);
    for (const PrimitiveSlot& slot : slots) {
        // Slots 16 to 31 become texels 0 to 15. A fifth target's tangents, slot 32, would land on
        // texel 16, the first one of the next vertex.
        const std::size_t texel = static_cast<std::size_t>(slot.slot - VertexAttribTargetPosition0);
        // A texel holds three floats, so a fourth component is dropped, though the read below
        // still steps by the full component count.
        const std::size_t components = std::min<std::size_t>(slot.components, 3);
        // Normals or tangents may cover fewer vertices than the positions; the loop stops at the
        // smaller count and the rest stay zero.
        const std::size_t available = slot.components == 0 ? 0 : slot.values->size() / slot.components;
        for (std::size_t v = 0; v < std::min(vertices, available); ++v) {
            for (std::size_t c = 0; c < components; ++c) {
                // For vertex 2, texel 9, component 1 the target is (2 x 16 + 9) x 3 + 1 = 124.
                texels[(v * kTexelsPerVertex + texel) * 3 + c] = (*slot.values)[v * slot.components + c];
            }
        }
    }
    return texels;
}

bool Primitive::UpdateBufferObjects() {
    // One flag covers all the vertex data, so a change to the colours alone resends the positions
    // and morph texels too.
    if (attributes_dirty) {
        for (const PrimitiveSlot& slot : PrimitiveVertexSlots(*this)) {
            gpu_mesh.set_attribute(slot.slot, slot.components, static_cast<uint32_t>(slot.values->size()),
                                   slot.values->data(), 0);
        }
        const std::vector<float> texels = PrimitiveMorphTexels(*this);
        if (!texels.empty()) {
            gpu_mesh.set_vertex_texels(static_cast<uint32_t>(texels.size()), texels.data());
        }
        attributes_dirty = false;
    }
    // Indices have their own flag, so moving vertices does not resend them.
    if (indices_dirty) {
        gpu_mesh.set_indices(static_cast<uint32_t>(indices.size()), indices.data());
        indices_dirty = false;
    }
    return true;
}

void Primitive::TransformVertices(const glm::mat4& matrix) {
    // The loop reads three floats at a time and would run past the end on a leftover. Checking
    // first also means no position is changed before a failure.
    if (position_stride != 3 || positions.size() % 3 != 0) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    for (std::size_t i = 0; i < positions.size(); i += 3) {
        // With w = 1 the matrix's translation applies. The resulting w is dropped without a
        // division, so a perspective matrix would not give projected points.
        const glm::vec4 moved = matrix * glm::vec4(positions[i], positions[i + 1], positions[i + 2], 1.0f);
        positions[i] = moved.x;
        positions[i + 1] = moved.y;
        positions[i + 2] = moved.z;
    }
}
