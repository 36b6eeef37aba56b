// The bytes a store's primitives hold in their vertex and index lists (capacity, not size), for
// benchmarks that weigh an import's memory against what it keeps.
#pragma once

#include <cstdint>

#include "objects3d/model_data.h"
#include "objects3d/primitive.h"

inline uint64_t StoreListBytes(const ModelData& store) {
    uint64_t bytes = 0;
    for (const auto& p : store.primitives) {
        bytes += (p->positions.capacity() + p->normals.capacity() + p->tangents.capacity() + p->texcoords.capacity() +
                  p->colors.capacity()) * sizeof(float) + p->indices.capacity() * sizeof(uint32_t);
    }
    return bytes;
}
