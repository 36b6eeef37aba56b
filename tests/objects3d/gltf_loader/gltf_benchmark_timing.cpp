/*
 * Measures two ways of reading a glTF file with the same steady clock: tinygltf followed by a copy
 * of each accessor into floats, and the GLTF_Loader import into a ModelData. Both pass their
 * result to DoNotOptimize before the clock is read again, so the compiler cannot drop the work
 * being timed. ProgramDir stands apart and locates the executable's folder.
 */
#include "gltf_benchmark_timing.h"

#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "objects3d/gltf_loader/gltf_loader.h"
#include "objects3d/gltf_loader/tinygltf_config.h"
#include "objects3d/model_data.h"

std::filesystem::path ProgramDir() {
    std::error_code error;
    // The error_code overload reports failure instead of throwing, so where Linux's /proc link
    // cannot be read the current directory is returned.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double ParseWithAccessors(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    auto model = std::make_unique<tinygltf::Model>();
    std::vector<std::vector<float>> arrays;
    tinygltf::TinyGLTF parser;
    std::string err, warn;
    // The comparison is case-sensitive: any extension other than exactly ".glb" goes to the text
    // parser.
    const bool binary = std::filesystem::path(path).extension() == ".glb";
    if (!(binary ? parser.LoadBinaryFromFile(model.get(), &err, &warn, path)
                 : parser.LoadASCIIFromFile(model.get(), &err, &warn, path)))
        return -1.0;
    for (const tinygltf::Accessor& accessor : model->accessors) {
        const tinygltf::BufferView& view = model->bufferViews[static_cast<size_t>(accessor.bufferView)];
        const tinygltf::Buffer& buffer = model->buffers[static_cast<size_t>(view.buffer)];
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
        const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
        // ByteStride gives the view's own stride, or the element size when the view sets none. For
        // packed float VEC3 values that is 12, so component 1 of element 2 lies 2 * 12 + 1 * 4 =
        // 28 bytes after base.
        const size_t stride = static_cast<size_t>(accessor.ByteStride(view));
        const uint8_t* base = buffer.data.data() + view.byteOffset + accessor.byteOffset;
        std::vector<float>& out = arrays.emplace_back();
        out.reserve(accessor.count * static_cast<size_t>(components));
        for (size_t e = 0; e < accessor.count; ++e) {
            for (int c = 0; c < components; ++c) {
                const uint8_t* at = base + e * stride + static_cast<size_t>(c * size);
                switch (accessor.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                        float value = 0.0f;
                        std::memcpy(&value, at, sizeof(value));
                        out.push_back(value);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out.push_back(*at); break;
                    default: {
                        // Zeroed first because a two-byte component fills only part of it; on a
                        // little-endian machine an unsigned short 258 then reads as 258.
                        uint32_t value = 0;
                        std::memcpy(&value, at, static_cast<size_t>(size));
                        out.push_back(static_cast<float>(value));
                    }
                }
            }
        }
    }
    benchmark::DoNotOptimize(arrays.data());
    return Milliseconds(std::chrono::steady_clock::now() - start);
}

double ImportMilliseconds(const std::string& path) {
    auto store = std::make_unique<ModelData>();
    // The store and its master node are made before the clock starts, so their cost is not
    // counted.
    store->AddMasterNode();
    const auto start = std::chrono::steady_clock::now();
    GLTF_Loader(path, *store, false, 0);
    benchmark::DoNotOptimize(store->nodes.data());
    return Milliseconds(std::chrono::steady_clock::now() - start);
}
