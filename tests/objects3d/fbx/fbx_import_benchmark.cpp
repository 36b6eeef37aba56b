// Importing a generated binary FBX file of about a million triangles (a grid of quads with normals
// and UVs) into a scene store, against the document reader's load of the same bytes alone. The
// importer (triangulation, vertex emission, node import) should add at most twice the load time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fbx_test_files.h"
#include "fbxdoc/load_scene.h"
#include "fbxdoc/scene.h"
#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/model_data.h"
#include "util/data/data.h"

namespace {

using fbxtest::BinaryWriter;
using fbxtest::Setting;
using fbxtest::WriteConnections;
using fbxtest::WriteGlobalSettings;

// A grid of `columns` x `rows` quads in one mesh, with a normal and a UV per corner.
std::vector<uint8_t> GridFile(int32_t columns, int32_t rows) {
    std::vector<double> vertices;
    std::vector<double> uvs;
    for (int32_t y = 0; y <= rows; ++y) {
        for (int32_t x = 0; x <= columns; ++x) {
            vertices.insert(vertices.end(), {static_cast<double>(x), static_cast<double>(y), 0.0});
            uvs.insert(uvs.end(), {static_cast<double>(x) / columns, static_cast<double>(y) / rows});
        }
    }
    std::vector<int32_t> corners;
    corners.reserve(static_cast<size_t>(columns) * rows * 4);
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            const int32_t a = y * (columns + 1) + x;
            corners.insert(corners.end(), {a, a + 1, a + columns + 2, ~(a + columns + 1)});
        }
    }
    std::vector<double> normals;
    normals.reserve(corners.size() * 3);
    std::vector<int32_t> uvIndices;
    uvIndices.reserve(corners.size());
    for (const int32_t c : corners) {
        normals.insert(normals.end(), {0.0, 0.0, 1.0});
        uvIndices.push_back(c < 0 ? ~c : c);
    }

    BinaryWriter w;
    WriteGlobalSettings(w, 100.0);

    w.Open("Objects");
    w.EndProperties();
    w.Open("Model");
    w.Long(1);
    w.String(std::string("grid\0\1Model", 11));
    w.String("Mesh");
    w.EndProperties();
    w.Close(false);
    w.Open("Geometry");
    w.Long(2);
    w.String(std::string("grid\0\1Geometry", 14));
    w.String("Mesh");
    w.EndProperties();
    w.Open("Vertices");
    w.Array('d', vertices);
    w.EndProperties();
    w.Close(false);
    w.Open("PolygonVertexIndex");
    w.Array('i', corners);
    w.EndProperties();
    w.Close(false);
    w.Open("LayerElementNormal");
    w.Int(0);
    w.EndProperties();
    const auto text = [&w](const std::string& name, const std::string& value) {
        w.Open(name);
        w.String(value);
        w.EndProperties();
        w.Close(false);
    };
    text("MappingInformationType", "ByPolygonVertex");
    text("ReferenceInformationType", "Direct");
    w.Open("Normals");
    w.Array('d', normals);
    w.EndProperties();
    w.Close(false);
    w.Close(true);
    w.Open("LayerElementUV");
    w.Int(0);
    w.EndProperties();
    text("MappingInformationType", "ByPolygonVertex");
    text("ReferenceInformationType", "IndexToDirect");
    w.Open("UV");
    w.Array('d', uvs);
    w.EndProperties();
    w.Close(false);
    w.Open("UVIndex");
    w.Array('i', uvIndices);
    w.EndProperties();
    w.Close(false);
    w.Close(true);
    w.Close(true);  // Geometry
    w.Close(true);  // Objects

    WriteConnections(w, {{1, 0}, {2, 1}});
    return w.Finish();
}

// The generated file, written once per run into a temporary folder.
struct GridFixture {
    GridFixture() {
        folder = std::filesystem::temp_directory_path() / ("brv_fbx_benchmark_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "grid.fbx").string();
        bytes = GridFile(1000, 500);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        g_dataFileMode = 0;
    }
    ~GridFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::string path;
    std::vector<uint8_t> bytes;
};

const GridFixture& Grid() {
    static const GridFixture fixture;
    return fixture;
}

void BM_ReaderLoad(benchmark::State& state) {
    const GridFixture& grid = Grid();
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = DataFile::load(grid.path, "rb", false);
        fbxdoc::IScene* scene = fbxdoc::loadScene(bytes.data(), bytes.size());
        if (scene == nullptr) {
            state.SkipWithError("the reader refused the generated file");
            return;
        }
        benchmark::DoNotOptimize(scene->getMeshCount());
        scene->destroy();
    }
}

void BM_Import(benchmark::State& state) {
    const GridFixture& grid = Grid();
    size_t triangles = 0;
    for (auto _ : state) {
        ModelData model;
        fbx::ImportFBX(grid.path, model);
        triangles = model.primitives.at(0)->positions.size() / 9;
        benchmark::DoNotOptimize(model.primitives.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

BENCHMARK(BM_ReaderLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
