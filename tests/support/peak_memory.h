// Peak memory of one piece of work, measured in a fresh process so that nothing the program did
// before counts: a benchmark starts itself again with "--peak <what> <file>", the child runs the
// work once and prints its figures, and the parent reads them into the benchmark's counters.
//
//   int main(int argc, char** argv) { return PeakBenchmarkMain(argc, argv, RunOnce); }
//   // in a benchmark:
//   PeakMemoryCounters(state, {"import", path}, decodedBytes, "lists_MB");
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

// One piece of work of the program, `what` (say "import") on the file at `path`: false when it
// fails; `kept` is set to the bytes its result keeps (the lists it made, say).
using PeakWork = std::function<bool(const std::string& what, const std::string& path, uint64_t& kept)>;

// The benchmark program's main. Started as a child ("--peak <what> <path>"), it runs `work` once and
// prints how far the high-water mark rose over the resident size before it (the mark restarted
// first), then the bytes kept; exit status 1 when `work` fails. Otherwise it runs the benchmarks.
int PeakBenchmarkMain(int argc, char** argv, const PeakWork& work);

// The parent's side: runs this program with "--peak" and the arguments once per iteration and
// sets "peak_MB", "arrays_MB" and "x_arrays" (the peak over `arrayBytes`, the bytes of the
// input's decoded arrays), and, when `keptCounter` is given, that counter in MB.
void PeakMemoryCounters(benchmark::State& state, const std::vector<std::string>& arguments, uint64_t arrayBytes,
                        const char* keptCounter);
