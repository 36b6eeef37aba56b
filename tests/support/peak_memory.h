// Peak memory of one piece of work, measured in a fresh process so that nothing the program did
// before counts: a benchmark starts itself again with "--peak <arguments>", the child runs the work
// once and prints its figures, and the parent reads them into the benchmark's counters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

// Whether the program was started as such a child ("--peak" first).
bool IsPeakChild(int argc, char** argv);

// The child's side: runs `work` once and prints how far the high-water mark rose over the
// resident size before it (the mark restarted first), then the bytes `work` reports keeping
// (the lists it made, say). Returns the exit status: 1 when `work` reports a failure.
int PrintPeak(const std::function<bool(uint64_t& kept)>& work);

// The parent's side: runs this program with "--peak" and the arguments once per iteration and
// sets "peak_MB", "arrays_MB" and "x_arrays" (the peak over `arrayBytes`, the bytes of the
// input's decoded arrays), and, when `keptCounter` is given, that counter in MB.
void PeakMemoryCounters(benchmark::State& state, const std::vector<std::string>& arguments, uint64_t arrayBytes,
                        const char* keptCounter);
