// How the import's cost grows with the number of nodes, against the parser's own work.
//
// At start the files are written beside this program, every node with a name of its own: grouped
// files of about 20,000 and 40,000 nodes (one root, groups of 200 leaves that share a triangle
// mesh), each as ".gltf" with an external buffer (second argument 0) and as ".glb" (1), a flat
// file of 100,000 leaves under one root, and chains of 40,000 and 100,000 nodes.
// Reported per file: "import_ms" (the importer into a fresh store, no GL; freeing the store is not
// timed), and for the grouped files "parser_ms" (the parser's read of the same file plus every
// accessor copied into float arrays), "ratio" (import over parser, meant to stay at most 1.0) and,
// for the larger, "scaling" (its import time over the smaller one's, meant to stay near 2).
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "gltf_benchmark_timing.h"
#include "gltf_node_files.h"
#include "gltf_test_files.h"

namespace {

// The file of that shape, written on first use.
const std::string& GeneratedFile(const std::string& stem, NodeGraph (*make)(size_t, size_t), size_t a, size_t b,
                                 bool binary = false) {
    static std::map<std::string, std::string> written;
    const std::string key = stem + (binary ? ".glb" : ".gltf");
    auto found = written.find(key);
    if (found == written.end()) {
        const std::filesystem::path dir = ProgramDir() / "gltf-node-scale";
        std::filesystem::create_directories(dir);
        const NodeGraph graph = make(a, b);
        found = written.emplace(key, binary ? WriteNodeGraphGlb(dir, stem, graph) : WriteNodeGraph(dir, stem, graph))
                    .first;
    }
    return found->second;
}

NodeGraph Chain(size_t depth, size_t /*unused*/) { return ChainedNodes(depth, true); }
NodeGraph Grouped(size_t groups, size_t perGroup) { return GroupedNodes(groups, perGroup, true); }

void ImportAgainstParser(benchmark::State& state) {
    const auto groups = static_cast<size_t>(state.range(0));
    const bool binary = state.range(1) != 0;
    UsePlainDataFiles();
    const std::string& path = GeneratedFile(fmt::format("grouped{}", groups), Grouped, groups, 200, binary);
    double parserTotal = 0.0;
    double importTotal = 0.0;
    for (auto _ : state) {
        const double parse = ParseWithAccessors(path);
        if (parse < 0.0) state.SkipWithError("the parser refused the file");
        parserTotal += parse;
        const double import = ImportMilliseconds(path);
        importTotal += import;
        state.SetIterationTime(import / 1000.0);
    }
    static std::map<std::pair<size_t, bool>, double> importByGroups;
    const auto iterations = static_cast<double>(state.iterations());
    importByGroups[{groups, binary}] = importTotal / iterations;
    state.counters["nodes"] = static_cast<double>(1 + groups * 201);
    state.counters["parser_ms"] = parserTotal / iterations;
    state.counters["import_ms"] = importTotal / iterations;
    state.counters["ratio"] = importTotal / parserTotal;
    const auto half = importByGroups.find({groups / 2, binary});
    if (half != importByGroups.end()) state.counters["scaling"] = importByGroups[{groups, binary}] / half->second;
}
BENCHMARK(ImportAgainstParser)
    ->ArgsProduct({{100, 200}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Imports the file once per iteration and reports the mean.
void TimeImports(benchmark::State& state, const std::string& path) {
    double total = 0.0;
    for (auto _ : state) {
        const double import = ImportMilliseconds(path);
        total += import;
        state.SetIterationTime(import / 1000.0);
    }
    state.counters["import_ms"] = total / static_cast<double>(state.iterations());
}

void ImportFlat(benchmark::State& state) {
    UsePlainDataFiles();
    TimeImports(state, GeneratedFile("flat", Grouped, 1, 100000));
}
BENCHMARK(ImportFlat)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void ImportChain(benchmark::State& state) {
    UsePlainDataFiles();
    const auto depth = static_cast<size_t>(state.range(0));
    TimeImports(state, GeneratedFile(fmt::format("chain{}", depth), Chain, depth, 0));
}
BENCHMARK(ImportChain)->Arg(40000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
