// Importing generated binary FBX files of about 1.5 million triangles, one mesh and the same surface
// in twelve meshes, against the document reader's load of the same file alone. The surface is a
// torus of quads with a normal per corner and UVs through an index list, its arrays deflated as
// modelling tools write them. The files are written beside this program at every run.
//
// Goals: the whole import (reader included, no GL upload) within about twice the reader's load
// ("x_reader" <= 2), and the import's peak memory within twice the file's decoded arrays
// ("x_arrays" <= 2). For scale: a widely used general importer took 658 ms (one mesh) and 499 ms
// (twelve meshes) on an 8-core machine for files like these.
//
// A peak is the high-water mark of a fresh process that runs one import or one reader load (this
// program started again with "--peak import|reader <file>", peak_memory.h), less its size before.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/load_scene.h"
#include "fbxdoc/scene.h"
#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "support/gl_fixture.h"
#include "support/peak_memory.h"
#include "support/reference_times.h"
#include "support/store_list_bytes.h"
#include "util/data/data.h"

namespace {

using namespace fbxtest;

constexpr int32_t kColumns = 1008;
constexpr int32_t kRows = 744;  // 1,499,904 triangles in all; 62 rows a mesh in twelve

// A deflated array property, and its inflated size added to `decoded`.
template <typename T>
Prop Deflated(char type, const std::vector<T>& values, uint64_t& decoded) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    decoded += bytes.size();
    return rawArray(type, static_cast<uint32_t>(values.size()), 1, zlibCompress(bytes));
}

// One mesh of the torus: the quads of rows first .. first + count - 1.
std::vector<Node> TorusBand(int64_t id, int32_t first, int32_t count, uint64_t& decoded) {
    constexpr double kTau = 6.283185307179586;
    std::vector<double> vertices;
    std::vector<double> uvs;
    std::vector<double> vertexNormals;
    for (int32_t row = first; row <= first + count; ++row) {
        const double v = kTau * row / kRows;
        for (int32_t column = 0; column <= kColumns; ++column) {
            const double u = kTau * column / kColumns;
            const double n[3] = {std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
            const double ring = 100.0 + 35.0 * std::cos(v);
            const double p[3] = {ring * std::cos(u), 35.0 * n[1], ring * std::sin(u)};
            // Values a modelling tool keeps in floats and writes as doubles.
            for (int k = 0; k < 3; ++k) {
                vertices.push_back(static_cast<float>(p[k]));
                vertexNormals.push_back(static_cast<float>(n[k]));
            }
            uvs.insert(uvs.end(), {static_cast<float>(static_cast<double>(column) / kColumns),
                                   static_cast<float>(static_cast<double>(row) / kRows)});
        }
    }
    std::vector<int32_t> corners;
    std::vector<double> normals;
    std::vector<int32_t> uvIndices;
    for (int32_t row = 0; row < count; ++row) {
        for (int32_t column = 0; column < kColumns; ++column) {
            const int32_t a = row * (kColumns + 1) + column;
            const int32_t quad[4] = {a, a + kColumns + 1, a + kColumns + 2, a + 1};
            for (int k = 0; k < 4; ++k) {
                corners.push_back(k == 3 ? ~quad[k] : quad[k]);
                uvIndices.push_back(quad[k]);
                normals.insert(normals.end(), vertexNormals.begin() + quad[k] * 3, vertexNormals.begin() + quad[k] * 3 + 3);
            }
        }
    }
    const auto text = [](const char* name, const char* value) { return Node{name, {S(value)}, {}}; };
    Node geometry{"Geometry",
                  {L(id + 1), S(objectName("torus", "Geometry")), S("Mesh")},
                  {Node{"Vertices", {Deflated('d', vertices, decoded)}, {}},
                   Node{"PolygonVertexIndex", {Deflated('i', corners, decoded)}, {}},
                   Node{"LayerElementNormal",
                        {I(0)},
                        {text("MappingInformationType", "ByPolygonVertex"), text("ReferenceInformationType", "Direct"),
                         Node{"Normals", {Deflated('d', normals, decoded)}, {}}}},
                   Node{"LayerElementUV",
                        {I(0)},
                        {text("MappingInformationType", "ByPolygonVertex"),
                         text("ReferenceInformationType", "IndexToDirect"), Node{"UV", {Deflated('d', uvs, decoded)}, {}},
                         Node{"UVIndex", {Deflated('i', uvIndices, decoded)}, {}}}}}};
    Node model{"Model", {L(id), S(objectName("torus" + std::to_string(id), "Model")), S("Mesh")}, {}};
    return {std::move(model), std::move(geometry)};
}

struct TestFile {
    std::string path;
    uint64_t decoded = 0;  // bytes of every array of the file, inflated
};

// Writes the torus in `meshes` meshes beside this program.
TestFile WriteTorusFile(const std::string& name, int32_t meshes) {
    TestFile file;
    file.path = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
    std::vector<Node> objects;
    Node connections{"Connections", {}, {}};
    for (int32_t m = 0; m < meshes; ++m) {
        const int64_t id = 100 + m * 2;
        for (Node& node : TorusBand(id, kRows / meshes * m, kRows / meshes, file.decoded)) objects.push_back(std::move(node));
        connections.children.push_back(Node{"C", {S("OO"), L(id + 1), L(id)}, {}});
        connections.children.push_back(Node{"C", {S("OO"), L(id), L(0)}, {}});
    }
    const Node settings{"GlobalSettings",
                        {},
                        {Node{"Properties70",
                              {},
                              {P70("UpAxis", "int", {I(1)}), P70("UpAxisSign", "int", {I(1)}),
                               P70("CoordAxis", "int", {I(0)}), P70("UnitScaleFactor", "double", {D(1.0)})}}}};
    const std::vector<uint8_t> bytes =
        buildBinary({settings, Node{"Objects", {}, std::move(objects)}, std::move(connections)}, 7400);
    std::ofstream(file.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

const TestFile& File(int64_t meshes) {
    static std::map<int64_t, TestFile> files;
    const auto found = files.find(meshes);
    if (found != files.end()) return found->second;
    g_dataFileMode = 0;
    return files[meshes] = WriteTorusFile(meshes == 1 ? "fbx_import_one_mesh.fbx" : "fbx_import_twelve_meshes.fbx",
                                          static_cast<int32_t>(meshes));
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The reader's load of a file: the bytes read and the document made and released.
double LoadDocument(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<uint8_t> bytes = DataFile::load(path, "rb", false);
    fbxdoc::IScene* scene = fbxdoc::loadScene(bytes.data(), bytes.size());
    if (scene != nullptr) scene->destroy();
    return scene != nullptr ? Milliseconds(std::chrono::steady_clock::now() - start) : -1.0;
}

// The reader's time for each file (BM_Reader records it).
ReferenceTimes readerTimes;

void BM_Reader(benchmark::State& state) {
    const TestFile& file = File(state.range(0));
    double total = 0.0;
    for (auto _ : state) {
        const double ms = LoadDocument(file.path);
        if (ms < 0.0) {
            state.SkipWithError("the reader refused the generated file");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    readerTimes.Record(state.range(0), total / static_cast<double>(state.iterations()));
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file.path)) / 1e6;
}

// Whole imports, each into a fresh store; with `upload`, every primitive's arrays also go to GL.
void Import(benchmark::State& state, bool upload) {
    const TestFile& file = File(state.range(0));
    if (upload) {
        const std::string error = MakeGlTestContextCurrent();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const double reader = readerTimes.Get(state.range(0), [&] { return LoadDocument(file.path); });
    double total = 0.0;
    size_t vertices = 0;
    for (auto _ : state) {
        // The store's release after the import is not timed.
        ModelData model;
        const auto start = std::chrono::steady_clock::now();
        fbx::ImportFBX(file.path, model);
        for (const auto& primitive : model.primitives) {
            if (upload && !primitive->UpdateBufferObjects()) state.SkipWithError("upload failed");
        }
        if (upload) glFinish();
        const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        vertices = 0;
        for (const auto& primitive : model.primitives) vertices += primitive->positions.size() / 3;
    }
    state.counters["triangles"] = static_cast<double>(vertices / 3);
    state.counters["reader_ms"] = reader;
    state.counters["x_reader"] = total / static_cast<double>(state.iterations()) / reader;
}

void BM_Import(benchmark::State& state) { Import(state, false); }
void BM_ImportAndUpload(benchmark::State& state) { Import(state, true); }

// The child's side: the reader's load alone ("reader") or one import ("import"); the bytes kept are
// those of the primitives' lists.
bool RunOnce(const std::string& what, const std::string& path, uint64_t& lists) {
    g_dataFileMode = 0;
    if (what == "reader") return LoadDocument(path) >= 0.0;
    ModelData model;
    fbx::ImportFBX(path, model);
    lists = StoreListBytes(model);
    return true;
}

// The peak of one reader load or one import in a fresh process.
void PeakMemory(benchmark::State& state, const std::string& what) {
    const TestFile& file = File(state.range(0));
    PeakMemoryCounters(state, {what, file.path}, file.decoded, what == "import" ? "primitives_MB" : nullptr);
}

void BM_ReaderPeakMemory(benchmark::State& state) { PeakMemory(state, "reader"); }
void BM_ImportPeakMemory(benchmark::State& state) { PeakMemory(state, "import"); }

BENCHMARK(BM_Reader)->Arg(1)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(1)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportAndUpload)->Arg(1)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderPeakMemory)->Arg(1)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPeakMemory)->Arg(1)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return PeakBenchmarkMain(argc, argv, RunOnce); }
