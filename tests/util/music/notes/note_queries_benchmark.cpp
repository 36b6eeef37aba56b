// Per-frame cost of the note queries: modulator_values walks every note's timeline from its start up
// to the time asked, so late in a piece each call walks more. A track of 16 keys, each pressed once
// a beat for 600 beats (a few minutes of music), with an envelope and a controller-driven LFO:
//   BM_ModulatorValues/<beat>   one call at that beat (scenes make a few per frame; a frame at 60 Hz
//                               has 16 ms for everything, so a call should stay well under 0.1 ms)
#include <benchmark/benchmark.h>

#include "util/music/modulators/adsr.h"
#include "util/music/modulators/lfo.h"
#include "util/music/notes/note_data.h"
#include "util/music/notes/note_queries.h"

namespace {

NoteData busy_track() {
    NoteData data;
    NoteTrack& track = data.tracks.emplace_back();
    track.name = "Busy";
    for (uint8_t key = 48; key < 64; ++key) {
        EventTimeline& timeline = track.event_for_key(key).timeline;
        for (int beat = 0; beat < 600; ++beat) {
            timeline.times.push_back(beat + key * 0.01);
            timeline.times.push_back(-(beat + 0.5));
        }
    }
    for (int beat = 0; beat < 600; ++beat) {
        track.controllers[74].times.push_back(beat);
        track.controllers[74].values.push_back(static_cast<uint8_t>(beat % 128));
    }
    track.modulators.push_back(
        std::make_unique<ADSR>(0.25f, ADSR::kSlopeExp, 0.25f, ADSR::kSlopeLinear, 0.5f, 0.5f, ADSR::kSlopeExpInv));
    auto lfo = std::make_unique<LFO>(LFO::kWaveSine, 74, 1, 4, false);
    lfo->range_min = {0, 64};
    lfo->range_max = {63, 127};
    lfo->range_period = {1.0, 0.5};
    track.modulators.push_back(std::move(lfo));
    return data;
}

void BM_ModulatorValues(benchmark::State& state) {
    NoteData data = busy_track();
    const double beat = static_cast<double>(state.range(0)) + 0.3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NoteQueries::modulator_values(&data, 120.0, 0, beat));
    }
}
BENCHMARK(BM_ModulatorValues)->Arg(10)->Arg(300)->Arg(599)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
