// loadScene of a large binary file with deflated vertex arrays, plus reading every array through the
// geometry views, against libdeflate alone inflating the same arrays. The reader should stay within
// twice the inflate time.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/geometry.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;

// Both benchmarks work from this: bytes is the file that gets loaded, and streams holds the same
// deflated arrays on their own. streams[i] inflates to exactly sizes[i] bytes, so the two lists
// have to stay in step.
struct BigFile {
    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> streams;  // the compressed payloads
    std::vector<size_t> sizes;                  // their inflated sizes
};

// About 50 MB: geometries with deflated positions, normals, UVs and indices of noisy data.
const BigFile& bigFile() {
    // Built on the first call and kept. The benchmarks fetch it before their loops, so generating
    // and deflating the data is not timed.
    static const BigFile file = [] {
        BigFile f;
        std::vector<Node> geometries;
        uint32_t seed = 1;
        const auto noise = [&seed] {
            // A linear congruential generator with a fixed start, so each run gets the same data.
            // The shift leaves 24 bits, and dividing by 2^24 gives a value from 0 up to but not
            // including 1.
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
                // Going through float leaves the low 29 bits of each double's fraction zero, so
                // the arrays deflate somewhat despite the noise.
                positions[i] = static_cast<double>(static_cast<float>(noise() * 100.0));
                normals[i] = static_cast<double>(static_cast<float>(noise() * 2.0 - 1.0));
            }
            for (double& uv : uvs) {
                uv = static_cast<double>(static_cast<float>(noise()));
            }
            for (size_t i = 0; i < vertices; ++i) {
                // Triangles throughout: index 2 is stored as ~2 = -3 to end the first.
                indices[i] = i % 3 == 2 ? ~static_cast<int32_t>(i) : static_cast<int32_t>(i);
            }
            const auto layer = [](const char* name, const char* values_name, Prop values) {
                return Node{name,
                            {I(0)},
                            {Node{"MappingInformationType", {S("ByPolygonVertex")}, {}},
                             Node{"ReferenceInformationType", {S("Direct")}, {}},
                             Node{values_name, {std::move(values)}, {}}}};
            };
            Node geometry{"Geometry",
                          {L(1000 + g), S(objectName("g", "Geometry")), S("Mesh")},
                          {Node{"Vertices", {arrayD(positions, 1)}, {}},
                           Node{"PolygonVertexIndex", {arrayI(indices, 1)}, {}},
                           layer("LayerElementNormal", "Normals", arrayD(normals, 1)),
                           layer("LayerElementUV", "UV", arrayD(uvs, 1))}};
            // These pointers reach into geometry, so they are used before it is moved away below.
            // children[2] of a layer is its values node, after mapping and reference.
            const Prop* arrays[] = {&geometry.children[0].props[0], &geometry.children[1].props[0],
                                    &geometry.children[2].children[2].props[0],
                                    &geometry.children[3].children[2].props[0]};
            for (const Prop* array : arrays) {
                const Prop& p = *array;
                // An array starts with three 4-byte fields (count, encoding, byte length); the
                // stream follows at byte 12.
                f.streams.emplace_back(p.bytes.begin() + 12, p.bytes.end());
                uint32_t count = 0;
                std::memcpy(&count, p.bytes.data(), 4);
                // The count is in elements: 60000 ints inflate to 240000 bytes, 180000 doubles to
                // 1440000.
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

// Walks every polygon-vertex of the geometry's views, as an importer does.
float readEveryArray(const fbxdoc::GeometryData& data) {
    // Positions go through their indices, while normals and UVs are read by corner number
    // directly. That holds for this file, whose layers are ByPolygonVertex and Direct, not for
    // layers in general.
    const fbxdoc::VertexAttribute positions = data.getPositions();
    const fbxdoc::VertexAttribute normals = data.getNormals();
    const fbxdoc::UVAttribute uvs = data.getUVs(0);
    float sum = 0;
    for (int32_t i = 0; i < positions.count; ++i) {
        sum += positions.values[positions.indices[i]].x + normals.values[i].y + uvs.values[i].x;
    }
    return sum;
}

void BM_LoadSceneAndReadArrays(benchmark::State& state) {
    const BigFile& f = bigFile();
    for (auto _ : state) {
        ScenePtr scene = load(f.bytes);
        if (!scene) {
            // SkipWithError does not leave the loop, so the return has to.
            state.SkipWithError("load failed");
            return;
        }
        for (int32_t i = 0; i < scene->getGeometryCount(); ++i) {
            benchmark::DoNotOptimize(readEveryArray(scene->getGeometry(i)->getGeometryData()));
        }
    }
    // Measured in file bytes, as in BM_LibdeflateAlone, so the two rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}

void BM_LibdeflateAlone(benchmark::State& state) {
    const BigFile& f = bigFile();
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        for (size_t i = 0; i < f.streams.size(); ++i) {
            std::vector<uint8_t> out(f.sizes[i]);
            // The null last argument makes libdeflate demand exactly out.size() bytes, so sizes
            // must be exact.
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
