/*
 * Measures memory by running the program again as a child and passing two numbers back through its
 * standard output. PeakMemoryCounters starts the child through ChildFigures; in the child,
 * PeakBenchmarkMain sees "--peak" and goes to PrintPeak instead of the benchmarks. The figures
 * come from Linux's /proc.
 */
#include "support/peak_memory.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

namespace {

// One of this process's memory figures from /proc/self/status, in bytes.
uint64_t StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // `field` includes its colon. For "VmRSS:", a tab and "1234 kB", the cut skips the name
        // and the tab, stoull stops at the space before "kB", and the result is 1234 * 1024 =
        // 1263616.
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field) + 1)) * 1024;
    }
    return 0;
}

// The argument as one shell word.
std::string Quoted(const std::string& argument) {
    std::string quoted = "'";
    for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The child's two figures (peak, kept); false when the child failed or printed fewer.
bool ChildFigures(const std::vector<std::string>& arguments, unsigned long long& peak, unsigned long long& kept) {
    // The link is resolved here because inside the popen command /proc/self would mean the shell.
    std::string command = Quoted(std::filesystem::read_symlink("/proc/self/exe").string()) + " --peak";
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return false;
    const bool read = std::fscanf(child, "%llu %llu", &peak, &kept) == 2;
    // pclose comes first in the condition so that the child is reaped even when its output could
    // not be read.
    return pclose(child) == 0 && read;
}

int PrintPeak(const PeakWork& work, const std::string& what, const std::string& path) {
    // The temporary stream closes at the end of this statement, so the write has reached the
    // kernel before `before` is read.
    std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again from here
    const uint64_t before = StatusBytes("VmRSS:");
    uint64_t kept = 0;
    if (!work(what, path, kept)) return 1;
    const uint64_t peak = StatusBytes("VmHWM:");
    // The figures are unsigned: without the check a peak below `before` would wrap to a huge
    // number.
    std::printf("%llu %llu\n", static_cast<unsigned long long>(peak > before ? peak - before : 0),
                static_cast<unsigned long long>(kept));
    return 0;
}

}  // namespace

int PeakBenchmarkMain(int argc, char** argv, const PeakWork& work) {
    // Checked before the benchmark library starts, so it cannot add to the child's output. The
    // count of 4 means callers must pass exactly two arguments.
    if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return PrintPeak(work, argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

void PeakMemoryCounters(benchmark::State& state, const std::vector<std::string>& arguments, uint64_t arrayBytes,
                        const char* keptCounter) {
    unsigned long long peak = 0;
    unsigned long long kept = 0;
    for (auto _ : state) {
        // Each iteration overwrites both figures, so the counters show the last child's.
        if (!ChildFigures(arguments, peak, kept)) {
            state.SkipWithError("no figure from the child");
            return;
        }
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["arrays_MB"] = static_cast<double>(arrayBytes) / 1e6;
    state.counters["x_arrays"] = static_cast<double>(peak) / static_cast<double>(arrayBytes);
    if (keptCounter != nullptr) state.counters[keptCounter] = static_cast<double>(kept) / 1e6;
}
