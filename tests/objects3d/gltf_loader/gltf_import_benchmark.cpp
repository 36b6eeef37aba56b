// The cost of importing large binary models, against the parser's own work on the same files.
//
// Two ".glb" files of about 1.5 million triangles (a torus of 1008 x 744 quads with positions,
// normals, texture coordinates and 32-bit indices), one mesh and the same surface in twelve meshes,
// are written beside this program at every run, and for ImportAgainstParser the same two as
// ".gltf" with an external buffer (second argument 0; 1 is the ".glb"). Reported per file:
// - ImportAgainstParser: "import_ms" (the import into a fresh store, no GL), "parser_ms" (the
//   parser's read of the file plus every accessor copied into arrays, gltf_benchmark_timing.h) and
//   "x_parser" (import over parser; goal at most 1.0).
// - ImportAndUpload: the import with every primitive's lists sent to GL ("x_parser" against the
//   same parser time); skipped when no GL context can be made (no display).
// - PeakMemory: the growth of the high-water mark of a fresh process that runs one import or one
//   parser read ("peak_MB", peak_memory.h), against the bytes of the file's decoded arrays
//   ("x_arrays"; goal at most 2 for the import).
// ImportVersusParse: a ~20 MB file of 300 small meshes and a texture, the import against the
// parser's bare parse of the bytes ("ratio"); the texture goes to GL, so it needs a display.
#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "gltf_benchmark_timing.h"
#include "gltf_test_files.h"
#include "objects3d/gltf_loader/gltf_loader.h"
#include "objects3d/gltf_loader/tinygltf_config.h"
#include "objects3d/model_data.h"
#include "objects3d/primitive.h"
#include "support/gl_fixture.h"
#include "support/peak_memory.h"
#include "support/reference_times.h"
#include "support/store_list_bytes.h"
#include "support/temp_dir.h"
#include "util/data/data.h"
#include "util/texture/image_bytes.h"

namespace {

// Generates glTF models, writes them to disk and runs GLTF_Loader and tinygltf over the same data,
// for time and for peak memory. The files are built once per process and kept in static locals,
// outside the timed loops. ImportAgainstParser records the parser's mean time per mesh count in
// parserTimes, and ImportAndUpload reads it there for its own ratio. For peak memory the program
// runs itself again as a child, where RunOnce does a single import or parse.
constexpr int kMeshes = 300;
// Vertices along one side of a mesh, not quads. 36 x 36 gives 1,296 vertices of 32 bytes, and 35 x
// 35 quads give 7,350 indices of 4 bytes: 70,872 bytes a mesh, or about 21 MB for 300.
constexpr int kSide = 36;
constexpr int kTextureSize = 256;

// Holds one model twice: as a file for the import, which takes a path, and as bytes in memory for
// the parser, which is timed without any reading from disk.
struct BigModel {
    BigModel() : dir("gltf-import-benchmark"), path(dir.file("big.glb")) {
        GltfBlob blob;
        std::vector<float> positions, normals, uvs;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Dividing by kSide - 1 makes the last vertex land on exactly 1. All three
                // coordinates, u * v included, then stay within the 0 to 1 bounds that the
                // position accessor declares.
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
                // Vertices are numbered row by row, so the one in the next row is kSide further
                // on. The first quad becomes the triangles 0, 1, 36 and 1, 37, 36.
                indices.insert(indices.end(), {corner, corner + 1, corner + kSide, corner + 1, corner + kSide + 1,
                                               corner + kSide});
            }
        std::vector<uint8_t> pixels(kTextureSize * kTextureSize * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
        const std::vector<uint8_t> png = EncodePng(kTextureSize, kTextureSize, 4, 8, pixels);
        // The image goes into the buffer first and takes buffer view 0. The numbering of every
        // later view depends on this.
        const size_t image = blob.Add(png);

        // In fmt's format strings a doubled brace prints as a single one; only the bare {} pairs
        // are filled in.
        std::string views = fmt::format(R"({{"buffer": 0, "byteOffset": {}, "byteLength": {}}})", image, png.size());
        std::string accessors, meshes, nodes;
        const auto vertices = static_cast<size_t>(kSide * kSide);
        for (int m = 0; m < kMeshes; ++m) {
            const auto addView = [&](size_t offset, size_t length) {
                views += fmt::format(R"(, {{"buffer": 0, "byteOffset": {}, "byteLength": {}}})", offset, length);
            };
            // Views run one ahead of accessors because of the image: mesh 2 uses views 9 to 12 but
            // accessors 8 to 11. The four Add calls must keep the order positions, normals,
            // texture coordinates, indices, since the accessors below count on from firstView.
            const size_t firstView = 1 + static_cast<size_t>(m) * 4;
            // The same arrays are added again for each mesh, so every mesh has its own range of
            // the buffer and the file grows with the mesh count.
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
        // Put together last, because the buffer's byteLength is known only once every array has
        // been added.
        const std::string json = fmt::format(
            R"({{"asset": {{"version": "2.0"}}, "buffers": [{{"byteLength": {}}}], "bufferViews": [{}],
 "accessors": [{}], "images": [{{"bufferView": 0, "mimeType": "image/png"}}], "textures": [{{"source": 0}}],
 "materials": [{{"pbrMetallicRoughness": {{"baseColorTexture": {{"index": 0}}}}}}], "meshes": [{}], "nodes": [{}]}})",
            blob.bytes.size(), views, accessors, meshes, nodes);
        bytes = GlbBytes(json, blob.bytes);
        WriteBytes(path, bytes);
    }
    // Must stay declared before path: members are initialised in order of declaration, and path is
    // obtained from dir.
    ScopedTempDir dir;
    std::string path;
    std::vector<uint8_t> bytes;
};

// Takes four time stamps per iteration, which split it into a plain file read, a parse from memory
// and a full import from the path. Only the import counts as the benchmark's own time; the other
// two are reported as counters.
void ImportVersusParse(benchmark::State& state) {
    const std::string error = MakeGlTestContextCurrent();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    UsePlainDataFiles();
    // Static, because the library may call this function several times while it settles on an
    // iteration count, and the model should be built only once.
    static const BigModel model;
    double readTotal = 0.0;
    double parseTotal = 0.0;
    double importTotal = 0.0;
    for (auto _ : state) {
        const auto reading = std::chrono::steady_clock::now();
        // The read is timed apart because the import's time includes reading the file while the
        // parse's does not; read_ms shows how much of the gap that can explain.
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
        // Taken after the block has closed, so releasing the parsed model counts as parsing, just
        // as releasing the store counts as importing below.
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
    // Both totals cover the same iterations, so their quotient equals the ratio of the means.
    state.counters["ratio"] = importTotal / parseTotal;
}
BENCHMARK(ImportVersusParse)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);


constexpr int32_t kColumns = 1008;
constexpr int32_t kRows = 744;  // 1,499,904 triangles in all; 62 rows a mesh in twelve

struct TorusFile {
    std::string path;
    uint64_t decoded = 0;  // bytes of the file's arrays: positions, normals, UVs, indices
};

// The torus in `meshes` meshes, one node each, as a ".glb" beside this program, or as a ".gltf"
// with its buffer in a ".bin".
TorusFile WriteTorusFile(int32_t meshes, bool binary) {
    constexpr double kTau = 6.283185307179586;
    TorusFile file;
    const std::string stem = fmt::format("gltf_import_{}_meshes", meshes);
    file.path = (ProgramDir() / (stem + (binary ? ".glb" : ".gltf"))).string();
    GltfBlob blob;
    std::string views, accessors, meshList, nodes;
    // The mesh count must divide kRows, or the rows left over would be missing: 12 gives 62 rows
    // each, whereas 5 would give 148 and cover only 740 of 744.
    const int32_t rows = kRows / meshes;
    for (int32_t m = 0; m < meshes; ++m) {
        std::vector<float> positions, normals, uvs;
        // The end row is included, so neighbouring bands each hold their own copy of the row where
        // they meet. A band of 62 quad rows has 63 x 1,009 = 63,567 vertices. The angle comes from
        // the row in the whole torus, which makes the bands join up.
        for (int32_t row = m * rows; row <= (m + 1) * rows; ++row) {
            const double v = kTau * row / kRows;
            // The closing column repeats the first one's place on the ring, but with texture
            // coordinate 1 instead of 0, so the texture does not run backwards across the last
            // quad.
            for (int32_t column = 0; column <= kColumns; ++column) {
                const double u = kTau * column / kColumns;
                // Ranges from 65 to 135 as v goes round, with a height of at most 35 either way.
                // The bounds written into the position accessor come from these numbers and must
                // change with them.
                const double ring = 100.0 + 35.0 * std::cos(v);
                positions.insert(positions.end(), {static_cast<float>(ring * std::cos(u)),
                                                   static_cast<float>(35.0 * std::sin(v)),
                                                   static_cast<float>(ring * std::sin(u))});
                // Already of unit length, since the squares add up to cos²v + sin²v, so no
                // normalising is needed.
                normals.insert(normals.end(), {static_cast<float>(std::cos(v) * std::cos(u)),
                                               static_cast<float>(std::sin(v)),
                                               static_cast<float>(std::cos(v) * std::sin(u))});
                uvs.insert(uvs.end(), {static_cast<float>(column) / kColumns, static_cast<float>(row) / kRows});
            }
        }
        std::vector<uint32_t> indices;
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < kColumns; ++column) {
                // Indices start again at 0 in each mesh, so row counts within the band. The first
                // quad has a = 0 and b = 1009; in a band of 62 rows the last quad's b + 1 is
                // 63,566, exactly the last vertex.
                const auto a = static_cast<uint32_t>(row * (kColumns + 1) + column);
                const uint32_t b = a + kColumns + 1;
                indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        const char* separator = m == 0 ? "" : ", ";
        // Besides writing the view, adds the array's size to decoded, which therefore leaves out
        // the JSON and any padding. One mesh comes to 42,053,408 bytes; twelve come to slightly
        // more because of the repeated rows.
        const auto view = [&](size_t offset, size_t bytes) {
            views += fmt::format(R"({}{{"buffer": 0, "byteOffset": {}, "byteLength": {}}})",
                                 views.empty() ? "" : ", ", offset, bytes);
            file.decoded += bytes;
        };
        view(blob.Add(positions), positions.size() * sizeof(float));
        view(blob.Add(normals), normals.size() * sizeof(float));
        view(blob.Add(uvs), uvs.size() * sizeof(float));
        view(blob.Add(indices), indices.size() * sizeof(uint32_t));
        // No image comes first here, so a view and its accessor share one number: mesh 2 has 8 to
        // 11 of both.
        const int32_t first = m * 4;
        const size_t vertices = positions.size() / 3;
        accessors += fmt::format(
            R"({}{{"bufferView": {}, "componentType": 5126, "count": {}, "type": "VEC3", "min": [-135, -35, -135], "max": [135, 35, 135]}},
               {{"bufferView": {}, "componentType": 5126, "count": {}, "type": "VEC3"}},
               {{"bufferView": {}, "componentType": 5126, "count": {}, "type": "VEC2"}},
               {{"bufferView": {}, "componentType": 5125, "count": {}, "type": "SCALAR"}})",
            separator, first, vertices, first + 1, vertices, first + 2, vertices, first + 3, indices.size());
        meshList += fmt::format(
            R"({}{{"primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "TEXCOORD_0": {}}}, "indices": {}}}]}})",
            separator, first, first + 1, first + 2, first + 3);
        nodes += fmt::format(R"({}{{"name": "band{}", "mesh": {}}})", separator, m, m);
    }
    // In a ".glb" the first buffer has no uri and means the file's binary chunk. In a ".gltf" the
    // uri is relative to the file itself, so the ".bin" must be written next to it under the same
    // stem.
    const std::string uri = binary ? std::string() : fmt::format(R"("uri": "{}.bin", )", stem);
    const std::string json = fmt::format(
        R"({{"asset": {{"version": "2.0"}}, "buffers": [{{{}"byteLength": {}}}], "bufferViews": [{}],
 "accessors": [{}], "meshes": [{}], "nodes": [{}]}})",
        uri, blob.bytes.size(), views, accessors, meshList, nodes);
    if (binary) {
        WriteBytes(file.path, GlbBytes(json, blob.bytes));
    } else {
        WriteBytes(ProgramDir() / (stem + ".bin"), blob.bytes);
        WriteBytes(file.path, std::vector<uint8_t>(json.begin(), json.end()));
    }
    return file;
}

// Writes each combination of mesh count and format at most once per process. The references handed
// out stay valid as more files are added, because a std::map does not move its elements.
const TorusFile& Torus(int64_t meshes, bool binary = true) {
    static std::map<std::pair<int64_t, bool>, TorusFile> files;
    const auto found = files.find({meshes, binary});
    if (found != files.end()) return found->second;
    UsePlainDataFiles();
    return files[{meshes, binary}] = WriteTorusFile(static_cast<int32_t>(meshes), binary);
}

// The parser's time for each file (ImportAgainstParser records it).
ReferenceTimes parserTimes;

void ImportAgainstParser(benchmark::State& state) {
    const bool binary = state.range(1) != 0;
    const TorusFile& file = Torus(state.range(0), binary);
    double parserTotal = 0.0;
    double importTotal = 0.0;
    for (auto _ : state) {
        // Parser and import take turns within each iteration, so a change in the machine's load
        // during the run affects both means alike. A negative time means that the parser refused
        // the file.
        const double parse = ParseWithAccessors(file.path);
        if (parse < 0.0) return state.SkipWithError("the parser refused the generated file");
        parserTotal += parse;
        const double import = ImportMilliseconds(file.path);
        importTotal += import;
        state.SetIterationTime(import / 1000.0);
    }
    const auto iterations = static_cast<double>(state.iterations());
    // Only the ".glb" time is kept, under the mesh count alone, because ImportAndUpload always
    // uses the binary file. Recording the ".gltf" run too would mix two formats under one key.
    if (binary) parserTimes.Record(state.range(0), parserTotal / iterations);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file.path)) / 1e6;
    state.counters["import_ms"] = importTotal / iterations;
    state.counters["parser_ms"] = parserTotal / iterations;
    state.counters["x_parser"] = importTotal / parserTotal;
}
// Registers all four pairs of mesh count (1 or 12) and format (1 for ".glb", 0 for ".gltf").
BENCHMARK(ImportAgainstParser)->ArgsProduct({{1, 12}, {1, 0}})->UseManualTime()->Unit(benchmark::kMillisecond);

void ImportAndUpload(benchmark::State& state) {
    const TorusFile& file = Torus(state.range(0));
    const std::string error = MakeGlTestContextCurrent();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Fetched before the loop, so it adds nothing to the timed part. The callback supplies a way
    // to measure the time here, should ImportAgainstParser not have run, for example under a
    // filter.
    const double parser = parserTimes.Get(state.range(0), [&] { return ParseWithAccessors(file.path); });
    double total = 0.0;
    for (auto _ : state) {
        // The store's release after the upload is not timed.
        ModelData store;
        store.AddMasterNode();
        const auto start = std::chrono::steady_clock::now();
        GLTF_Loader(file.path, store, false, 0);
        for (const auto& primitive : store.primitives) {
            if (!primitive->UpdateBufferObjects()) state.SkipWithError("upload failed");
        }
        // GL may return from an upload call before the work is done. Waiting here brings that work
        // inside the measured time.
        glFinish();
        const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
    }
    state.counters["parser_ms"] = parser;
    // The mean import and upload time per iteration divided by the parser's time, both in
    // milliseconds.
    state.counters["x_parser"] = total / static_cast<double>(state.iterations()) / parser;
}
BENCHMARK(ImportAndUpload)->Arg(1)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);

// The child's side: one import ("import") or one parser read ("parser") of the file; the bytes kept
// are those of the store's lists.
bool RunOnce(const std::string& what, const std::string& path, uint64_t& lists) {
    UsePlainDataFiles();
    // The parser's run leaves lists untouched, as it has no store to measure; PeakMemory
    // accordingly passes no counter name for it.
    if (what == "parser") return ParseWithAccessors(path) >= 0.0;
    ModelData store;
    store.AddMasterNode();
    GLTF_Loader(path, store, false, 0);
    // Has to be read while the store is still alive, as the lists go with it.
    lists = StoreListBytes(store);
    return true;
}

void PeakMemory(benchmark::State& state, const std::string& what) {
    const TorusFile& file = Torus(state.range(0));
    // The two strings are the what and path that RunOnce receives in the child. The torus is
    // generated on this side, so the memory used to build it stays out of the child's peak.
    PeakMemoryCounters(state, {what, file.path}, file.decoded, what == "import" ? "lists_MB" : nullptr);
}

void ImportPeakMemory(benchmark::State& state) { PeakMemory(state, "import"); }
void ParserPeakMemory(benchmark::State& state) { PeakMemory(state, "parser"); }
// One iteration is enough: a process's high-water mark never falls, so repeating the work would
// not give a fresh reading.
BENCHMARK(ImportPeakMemory)->Arg(1)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ParserPeakMemory)->Arg(1)->Arg(12)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// RunOnce is handed over here so that the same executable can serve both as the benchmark and as
// the child process it measures.
int main(int argc, char** argv) { return PeakBenchmarkMain(argc, argv, RunOnce); }
