#include "objects3d/gltf_loader/gltf_accessors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <fmt/format.h>

#include "objects3d/gltf_loader/gltf_refusal.h"

namespace {

// Where an accessor's elements lie in its buffer, checked against the view and the buffer.
struct AccessorSpan {
    const uint8_t* first = nullptr;
    size_t stride = 0;
    size_t count = 0;
    uint32_t components = 0;
    int32_t componentType = 0;
};

AccessorSpan CheckedSpan(const tinygltf::Model& gltf, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= gltf.accessors.size())
        RefuseGltf("GLTF accessor {} does not exist", index);
    const tinygltf::Accessor& accessor = gltf.accessors[static_cast<size_t>(index)];
    if (accessor.sparse.isSparse) RefuseGltf("Panic! Sparse accessor, no clue what that means");
    if (accessor.bufferView < 0 || static_cast<size_t>(accessor.bufferView) >= gltf.bufferViews.size())
        RefuseGltf("GLTF accessor {} names no buffer view", index);
    const tinygltf::BufferView& view = gltf.bufferViews[static_cast<size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= gltf.buffers.size())
        RefuseGltf("GLTF buffer view {} names no buffer", accessor.bufferView);
    const std::vector<unsigned char>& data = gltf.buffers[static_cast<size_t>(view.buffer)].data;

    const int32_t componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    const int32_t components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    if (componentSize <= 0 || components <= 0)
        RefuseGltf("Unknown GLTF component type {}", accessor.componentType);
    const size_t elementSize = static_cast<size_t>(componentSize) * static_cast<size_t>(components);
    const size_t stride = view.byteStride == 0 ? elementSize : view.byteStride;
    // Interleaved views are read element by element at the stride; a stride that cuts elements or
    // misaligns components is refused.
    if (stride < elementSize || stride % static_cast<size_t>(componentSize) != 0)
        RefuseGltf("GLTF accessor {} has byte stride {} for elements of {} bytes", index, stride,
                elementSize);
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        RefuseGltf("GLTF buffer view {} lies outside its buffer", accessor.bufferView);
    // The elements must fit in the room after the offset; every step subtracts only what is known
    // to fit, so no sum can wrap whatever the file's numbers. The offset is checked for an empty
    // accessor too: the address of its first element is taken all the same.
    const size_t count = accessor.count;
    const bool fits = accessor.byteOffset <= view.byteLength &&
                      (count == 0 || (elementSize <= view.byteLength - accessor.byteOffset &&
                                      count - 1 <= (view.byteLength - accessor.byteOffset - elementSize) / stride));
    if (!fits) RefuseGltf("GLTF accessor {} ({} elements) lies outside its buffer view", index, count);
    return {data.data() + view.byteOffset + accessor.byteOffset, stride, count, static_cast<uint32_t>(components),
            accessor.componentType};
}

template <typename T>
T ReadValue(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Appends every component of every element, converted. The list grows once; tightly packed
// elements whose values need no conversion are copied in one block (without zeroing the room
// first when they lie aligned, as buffers of well-formed files do).
template <typename T, typename Out, typename Convert>
void CopyElements(const AccessorSpan& span, std::vector<Out>& out, Convert convert) {
    const size_t values = span.count * span.components;
    if (values == 0) return;  // an empty list may have no storage to copy to or from
    if constexpr (std::is_same_v<T, Out>) {
        const bool packed = span.stride == span.components * sizeof(T);
        if (packed && reinterpret_cast<uintptr_t>(span.first) % alignof(T) == 0) {
            const auto* source = reinterpret_cast<const T*>(span.first);
            out.insert(out.end(), source, source + values);
            return;
        }
    }
    const size_t first = out.size();
    out.resize(first + values);
    Out* to = out.data() + first;
    if constexpr (std::is_same_v<T, Out>) {
        if (span.stride == span.components * sizeof(T)) {
            std::memcpy(to, span.first, values * sizeof(T));
            return;
        }
    }
    for (size_t element = 0; element < span.count; ++element) {
        const uint8_t* at = span.first + element * span.stride;
        for (uint32_t component = 0; component < span.components; ++component)
            *to++ = convert(ReadValue<T>(at + component * sizeof(T)));
    }
}

}  // namespace

void gltf_accessor_to_floats(const tinygltf::Model& gltf, int32_t accessor, std::vector<float>& out,
                             uint32_t& components, GltfUnfoldBudget& budget) {
    const AccessorSpan span = CheckedSpan(gltf, accessor);
    budget.Charge(span.count * span.components * sizeof(float), fmt::format("GLTF accessor {}", accessor));
    switch (span.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        CopyElements<float>(span, out, [](float v) { return v; });
        break;
    case TINYGLTF_COMPONENT_TYPE_DOUBLE:
        CopyElements<double>(span, out, [](double v) { return static_cast<float>(v); });
        break;
    default:
        RefuseGltf("GLTF refusing to cast integer type {} vector to floats", span.componentType);
    }
    components = span.components;
}

void gltf_accessor_to_ints(const tinygltf::Model& gltf, int32_t accessor, std::vector<uint32_t>& out,
                           uint32_t& components, GltfUnfoldBudget& budget) {
    const AccessorSpan span = CheckedSpan(gltf, accessor);
    budget.Charge(span.count * span.components * sizeof(uint32_t), fmt::format("GLTF accessor {}", accessor));
    switch (span.componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        CopyElements<uint8_t>(span, out, [](uint8_t v) { return uint32_t{v}; });
        break;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        CopyElements<uint16_t>(span, out, [](uint16_t v) { return uint32_t{v}; });
        break;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        CopyElements<uint32_t>(span, out, [](uint32_t v) { return v; });
        break;
    default:
        RefuseGltf("GLTF refusing to cast floating points to integers");
    }
    components = span.components;
}

uint32_t gltf_highest_index(const std::vector<uint32_t>& indices) {
    constexpr size_t kLanes = 8;
    std::array<uint32_t, kLanes> lanes{};
    size_t i = 0;
    for (; i + kLanes <= indices.size(); i += kLanes) {
#pragma GCC unroll 8
        for (size_t lane = 0; lane < kLanes; ++lane) lanes[lane] = std::max(lanes[lane], indices[i + lane]);
    }
    for (; i < indices.size(); ++i) lanes[0] = std::max(lanes[0], indices[i]);
    return *std::max_element(lanes.begin(), lanes.end());
}
