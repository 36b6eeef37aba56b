// loadScene of a large binary file with deflated vertex arrays, plus reading every array, against
// libdeflate alone inflating the same arrays. The reader should stay within twice the inflate time.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/property_values.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;

struct BigFile {
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> streams;  // the compressed payloads
    std::vector<size_t> sizes;                  // their inflated sizes
};

// About 50 MB: geometries with deflated positions, normals, UVs and indices of noisy data.
const BigFile& bigFile() {
    static const BigFile file = [] {
        BigFile f;
        std::vector<Node> geometries;
        uint32_t seed = 1;
        const auto noise = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / 16777216.0;
        };
        size_t total = 0;
        for (int64_t g = 0; total < 50u * 1024 * 1024; ++g) {
            const size_t vertices = 60000;
            std::vector<double> positions(vertices * 3);
            std::vector<double> normals(vertices * 3);
            std::vector<double> uvs(vertices * 2);
            std::vector<int32_t> indices(vertices);
            for (size_t i = 0; i < positions.size(); ++i) {
                positions[i] = static_cast<double>(static_cast<float>(noise() * 100.0));
                normals[i] = static_cast<double>(static_cast<float>(noise() * 2.0 - 1.0));
            }
            for (double& uv : uvs) {
                uv = static_cast<double>(static_cast<float>(noise()));
            }
            for (size_t i = 0; i < vertices; ++i) {
                indices[i] = i % 3 == 2 ? ~static_cast<int32_t>(i) : static_cast<int32_t>(i);
            }
            Node geometry{"Geometry",
                          {L(1000 + g), S(objectName("g", "Geometry")), S("Mesh")},
                          {Node{"Vertices", {arrayD(positions, 1)}, {}},
                           Node{"PolygonVertexIndex", {arrayI(indices, 1)}, {}},
                           Node{"Normals", {arrayD(normals, 1)}, {}},
                           Node{"UV", {arrayD(uvs, 1)}, {}}}};
            for (const Node& child : geometry.children) {
                const Prop& p = child.props[0];
                f.streams.emplace_back(p.bytes.begin() + 12, p.bytes.end());
                uint32_t count = 0;
                std::memcpy(&count, p.bytes.data(), 4);
                f.sizes.push_back(count * (p.type == 'i' ? 4u : 8u));
                total += p.bytes.size();
            }
            geometries.push_back(std::move(geometry));
        }
        f.bytes = buildBinary({Node{"Objects", {}, std::move(geometries)}}, 7500);
        return f;
    }();
    return file;
}

void readEveryArray(const fbxdoc::Element* e, benchmark::State&) {
    for (; e; e = e->sibling) {
        for (const fbxdoc::Property* p = e->first_property; p; p = p->next) {
            if (p->type == 'd') {
                fbxdoc::Array<double> values;
                fbxdoc::parseArray(*p, values);
                benchmark::DoNotOptimize(values.data);
            } else if (p->type == 'i') {
                fbxdoc::Array<int32_t> values;
                fbxdoc::parseArray(*p, values);
                benchmark::DoNotOptimize(values.data);
            }
        }
    }
}

void BM_LoadSceneAndReadArrays(benchmark::State& state) {
    const BigFile& f = bigFile();
    for (auto _ : state) {
        ScenePtr scene = load(f.bytes);
        if (!scene) {
            state.SkipWithError("load failed");
            return;
        }
        for (const fbxdoc::Element* top = scene->getRootElement()->child; top; top = top->sibling) {
            for (const fbxdoc::Element* object = top->child; object; object = object->sibling) {
                readEveryArray(object->child, state);
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}

void BM_LibdeflateAlone(benchmark::State& state) {
    const BigFile& f = bigFile();
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        for (size_t i = 0; i < f.streams.size(); ++i) {
            std::vector<uint8_t> out(f.sizes[i]);
            libdeflate_zlib_decompress(d, f.streams[i].data(), f.streams[i].size(), out.data(), out.size(), nullptr);
            benchmark::DoNotOptimize(out.data());
        }
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}

BENCHMARK(BM_LibdeflateAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSceneAndReadArrays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
