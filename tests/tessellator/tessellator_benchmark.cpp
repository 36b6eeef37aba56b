// Tessellation time against polygon size. The cost should grow as n log n: 10,000 corners take at
// most 20 times as long as 1,000, and a 1,000-corner star well under 5 ms. The importer makes one
// tessellator per polygon, mostly of 4 to 8 corners: those are timed whole (create, add, tessellate,
// destroy), where the tessellator's own set-up counts as much as the sweep.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "polygon_check.h"
#include "tessellator/tessellator.h"

namespace {

void BM_SmallPolygon(benchmark::State& state) {
    // A rhombus for 4 corners, a four-pointed star (concave) for 8.
    const Polygon polygon = starPolygon(static_cast<int>(state.range(0)) / 2, 10.0f, 4.0f);
    std::vector<float> flat;
    for (const Point& p : polygon) {
        flat.push_back(p.x);
        flat.push_back(p.y);
    }
    for (auto _ : state) {
        std::unique_ptr<Tessellator> tess = Tessellator::create();
        tess->addContour(flat.data(), static_cast<int>(polygon.size()));
        benchmark::DoNotOptimize(tess->tessellate());
        benchmark::DoNotOptimize(tess->outputElements());
        Tessellator::destroy(std::move(tess));
    }
}
BENCHMARK(BM_SmallPolygon)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_Star(benchmark::State& state) {
    const Polygon star = starPolygon(static_cast<int>(state.range(0)) / 2, 100.0f, 40.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessellatePolygon(star));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Star)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_Spiral(benchmark::State& state) {
    const Polygon spiral = spiralPolygon(static_cast<int>(state.range(0)) / 2 - 1, 1.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessellatePolygon(spiral));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Spiral)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_Comb(benchmark::State& state) {
    const Polygon comb = combPolygon(static_cast<int>(state.range(0)) / 4, 1.0f, 20.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessellatePolygon(comb));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Comb)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_RandomSelfCrossing(benchmark::State& state) {
    const Polygon polygon = randomPolygon(7, static_cast<int>(state.range(0)), 100000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessellatePolygon(polygon));
    }
}
BENCHMARK(BM_RandomSelfCrossing)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
