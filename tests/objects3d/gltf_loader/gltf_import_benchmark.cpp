// The cost of importing a large binary model against the parser's own work on the same bytes.
//
// At start a ~20 MB ".glb" is written to a temporary folder: 300 grid meshes of 36 x 36 vertices
// with positions, normals and texture coordinates, 32-bit indices, one node each, and one 256 x 256
// texture. Every iteration reads the file through the data layer alone, parses its bytes with the
// parser alone, then imports the file into a fresh store; reported: "read_ms", "parse_ms",
// "import_ms" and "ratio" (import over parse, meant to stay at most 1.5; the import holds a read
// and a parse of its own). The import uploads its texture: run it on a display (or under
// xvfb-run).
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "gltf_test_files.h"
#include "objects3d/gltf_loader/gltf_loader.h"
#include "objects3d/gltf_loader/tinygltf_config.h"
#include "objects3d/model_data.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"
#include "util/data/data.h"
#include "util/texture/image_bytes.h"

namespace {

// Makes the GL test context of the test programs current.
struct BenchmarkContext : GlTest {
    static void Make() { SetUpTestSuite(); }
};

constexpr int kMeshes = 300;
constexpr int kSide = 36;
constexpr int kTextureSize = 256;

struct BigModel {
    BigModel() : dir("gltf-import-benchmark"), path(dir.file("big.glb")) {
        GltfBlob blob;
        std::vector<float> positions, normals, uvs;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const float u = static_cast<float>(x) / (kSide - 1);
                const float v = static_cast<float>(y) / (kSide - 1);
                positions.insert(positions.end(), {u, v, u * v});
                normals.insert(normals.end(), {0, 0, 1});
                uvs.insert(uvs.end(), {u, v});
            }
        std::vector<uint32_t> indices;
        for (int y = 0; y + 1 < kSide; ++y)
            for (int x = 0; x + 1 < kSide; ++x) {
                const auto corner = static_cast<uint32_t>(y * kSide + x);
                indices.insert(indices.end(), {corner, corner + 1, corner + kSide, corner + 1, corner + kSide + 1,
                                               corner + kSide});
            }
        std::vector<uint8_t> pixels(kTextureSize * kTextureSize * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
        const std::vector<uint8_t> png = EncodePng(kTextureSize, kTextureSize, 4, 8, pixels);
        const size_t image = blob.Add(png);

        std::string views = fmt::format(R"({{"buffer": 0, "byteOffset": {}, "byteLength": {}}})", image, png.size());
        std::string accessors, meshes, nodes;
        const auto vertices = static_cast<size_t>(kSide * kSide);
        for (int m = 0; m < kMeshes; ++m) {
            const auto addView = [&](size_t offset, size_t length) {
                views += fmt::format(R"(, {{"buffer": 0, "byteOffset": {}, "byteLength": {}}})", offset, length);
            };
            const size_t firstView = 1 + static_cast<size_t>(m) * 4;
            addView(blob.Add(positions), positions.size() * 4);
            addView(blob.Add(normals), normals.size() * 4);
            addView(blob.Add(uvs), uvs.size() * 4);
            addView(blob.Add(indices), indices.size() * 4);
            const char* separator = m == 0 ? "" : ", ";
            accessors += fmt::format(
                R"({}{{"bufferView": {}, "componentType": 5126, "count": {}, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 1]}},
                   {{"bufferView": {}, "componentType": 5126, "count": {}, "type": "VEC3"}},
                   {{"bufferView": {}, "componentType": 5126, "count": {}, "type": "VEC2"}},
                   {{"bufferView": {}, "componentType": 5125, "count": {}, "type": "SCALAR"}})",
                separator, firstView, vertices, firstView + 1, vertices, firstView + 2, vertices, firstView + 3,
                indices.size());
            const int a = m * 4;
            meshes += fmt::format(
                R"({}{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "TEXCOORD_0": {}}}, "indices": {}, "material": 0}}]}})",
                separator, a, a + 1, a + 2, a + 3);
            nodes += fmt::format(R"({}{{"mesh": {}, "translation": [{}, 0, 0]}})", separator, m, m);
        }
        const std::string json = fmt::format(
            R"({{"asset": {{"version": "2.0"}}, "buffers": [{{"byteLength": {}}}], "bufferViews": [{}],
 "accessors": [{}], "images": [{{"bufferView": 0, "mimeType": "image/png"}}], "textures": [{{"source": 0}}],
 "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}], "meshes": [{}], "nodes": [{}]}})",
            blob.bytes.size(), views, accessors, meshes, nodes);
        bytes = GlbBytes(json, blob.bytes);
        WriteBytes(path, bytes);
    }
    ScopedTempDir dir;
    std::string path;
    std::vector<uint8_t> bytes;
};

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void ImportVersusParse(benchmark::State& state) {
    BenchmarkContext::Make();
    UsePlainDataFiles();
    static const BigModel model;
    double readTotal = 0.0;
    double parseTotal = 0.0;
    double importTotal = 0.0;
    for (auto _ : state) {
        const auto reading = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DataFile::load(model.path, "rb", false).data());
        const auto start = std::chrono::steady_clock::now();
        {
            tinygltf::TinyGLTF parser;
            tinygltf::Model parsed;
            std::string err, warn;
            if (!parser.LoadBinaryFromMemory(&parsed, &err, &warn, model.bytes.data(),
                                             static_cast<unsigned int>(model.bytes.size())))
                state.SkipWithError(("the parser refused the model: " + err).c_str());
            benchmark::DoNotOptimize(parsed.meshes.data());
        }
        const auto parsed = std::chrono::steady_clock::now();
        {
            ModelData store;
            store.AddMasterNode();
            GLTF_Loader(model.path, store, false, 0);
            benchmark::DoNotOptimize(store.primitives.data());
        }
        const auto imported = std::chrono::steady_clock::now();
        readTotal += Milliseconds(start - reading);
        parseTotal += Milliseconds(parsed - start);
        importTotal += Milliseconds(imported - parsed);
        state.SetIterationTime(std::chrono::duration<double>(imported - parsed).count());
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["megabytes"] = static_cast<double>(model.bytes.size()) / 1e6;
    state.counters["read_ms"] = readTotal / iterations;
    state.counters["parse_ms"] = parseTotal / iterations;
    state.counters["import_ms"] = importTotal / iterations;
    state.counters["ratio"] = importTotal / parseTotal;
}
BENCHMARK(ImportVersusParse)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
