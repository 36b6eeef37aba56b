// Reading a 50 MB data pack against zlib's own one-call decompression of the same stream.
//
// The pack holds entries of compressible text and of random bytes in turn. "ReadPack" reads the
// file and builds every entry, as start-up does; "ZlibUncompress" only inflates the stream that is
// already in memory into a fresh buffer (and, for reference, into a buffer already mapped). After they run, the ratio of their times is printed; the
// pack reader is meant to stay within 1.3 times zlib's time.
#include <stdlib.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "util/data/data.h"
#include "util/data/data_pack.h"

namespace {

// 50 entries of 1 MiB each give 52,428,800 bytes of contents, before names and other chunk data.
constexpr size_t kEntryCount = 50;
constexpr size_t kEntrySize = size_t{1} << 20;

// Builds the pack once, both as a file for the reader and as the bare compressed stream for zlib,
// so that all benchmarks work on the same data.
struct PackFixture {
    std::filesystem::path folder;
    std::filesystem::path path;
    std::vector<uint8_t> stream;  // the compressed chunk stream
    uint32_t statedSize = 0;

    PackFixture() {
        // A fixed seed makes the contents the same on every run, so timings can be compared
        // between runs.
        std::mt19937 random(20261217);
        const char* const words[] = {"vertex", "uniform", "float", "texture", "matrix", "light", "shadow",
                                     "camera", "beat",    "sync",  "scene",   "glow",   "(",     ");\n"};
        std::vector<DataFileEntry> entries;
        for (size_t i = 0; i < kEntryCount; ++i) {
            DataFileEntry entry;
            entry.name = "data/bench/file" + std::to_string(i) + (i % 2 == 0 ? ".txt" : ".bin");
            entry.data.reserve(kEntrySize);
            while (entry.data.size() < kEntrySize) {
                if (i % 2 == 0) {
                    const std::string word = std::string(words[random() % std::size(words)]) + ' ';
                    entry.data.insert(entry.data.end(), word.begin(), word.end());
                } else {
                    entry.data.push_back(static_cast<uint8_t>(random()));
                }
            }
            // The last word can run past the size: 8 bytes of "texture " added at 1,048,575 make
            // 1,048,583. The cut brings every entry to exactly kEntrySize.
            entry.data.resize(kEntrySize);
            entries.push_back(std::move(entry));
        }
        const std::vector<uint8_t> chunks = datapack::encode_chunks(entries);
        // The size before compression. It goes into the file header, and the zlib benchmarks use
        // it as their output size.
        statedSize = static_cast<uint32_t>(chunks.size());
        stream = datapack::compress_stream(chunks);

        std::string pattern = (std::filesystem::temp_directory_path() / "brv-pack-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
        path = folder / "data.brv";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const auto header = datapack::encode_header(statedSize);
        // Each block is written as a single item, so a result of 1 means that all of it was
        // accepted.
        const bool written = file != nullptr && std::fwrite(header.data(), header.size(), 1, file) == 1 &&
                             std::fwrite(stream.data(), stream.size(), 1, file) == 1;
        // Closing flushes buffered data and can fail by itself, so its result counts too. The null
        // test comes first because fclose needs an open file.
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }

    ~PackFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

PackFixture& pack() {
    // Built on the first call and destroyed at program exit, which is when the temporary folder
    // goes away.
    static PackFixture fixture;
    return fixture;
}

void ReadPack(benchmark::State& state) {
    const std::string path = pack().path.string();
    for (auto _ : state) {
        // The entries are also destroyed inside the loop, so freeing them is part of the measured
        // time.
        std::vector<DataFileEntry> entries = datapack::read_file(path);
        benchmark::DoNotOptimize(entries.data());
        benchmark::ClobberMemory();
    }
    // Counts bytes after decompression, as the zlib benchmarks do, so the reported throughputs are
    // comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pack().statedSize);
}

void ZlibUncompress(benchmark::State& state) {
    const std::vector<uint8_t>& stream = pack().stream;
    for (auto _ : state) {
        // Allocating and zero-filling the buffer is meant to be timed here, since a reader also
        // has to obtain memory for its result.
        std::vector<uint8_t> out(pack().statedSize);
        // On entry this is the room in the buffer, and on return the number of bytes written, so
        // it is set again for every round.
        uLongf length = out.size();
        if (uncompress(out.data(), &length, stream.data(), stream.size()) != Z_OK || length != out.size()) {
            // SkipWithError does not leave the loop by itself, so the break has to follow.
            state.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pack().statedSize);
}

// The same with an output buffer that is already mapped: inflate alone, the lower bound of any reader.
void ZlibUncompressWarmBuffer(benchmark::State& state) {
    const std::vector<uint8_t>& stream = pack().stream;
    // Created outside the loop: the zero fill touches its memory before timing starts, and every
    // round reuses it.
    std::vector<uint8_t> out(pack().statedSize);
    for (auto _ : state) {
        uLongf length = out.size();
        if (uncompress(out.data(), &length, stream.data(), stream.size()) != Z_OK || length != out.size()) {
            state.SkipWithError("uncompress failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pack().statedSize);
}

// Wall-clock time is used because the pack read includes file access, which CPU time would not
// fully show. The reporter below relies on the millisecond unit chosen here.
BENCHMARK(ReadPack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibUncompressWarmBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// Remembers the mean time per iteration of each benchmark while reporting as usual.
class TimeKeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Skips failed runs and the aggregate rows that repetitions add, such as mean and
            // median, which would otherwise be averaged in again.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // The adjusted time is per iteration and in the unit the benchmark was registered
                // with.
                milliseconds[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            }
        }
        // Without this call the usual console table would not appear.
        ConsoleReporter::ReportRuns(runs);
    }

    double mean(const std::string& name) const {
        const auto found = milliseconds.find(name);
        if (found == milliseconds.end() || found->second.empty()) {
            // Zero stands for "no time recorded", which main checks before it divides.
            return 0.0;
        }
        double sum = 0.0;
        for (const double value : found->second) {
            sum += value;
        }
        return sum / static_cast<double>(found->second.size());
    }

private:
    std::map<std::string, std::vector<double>> milliseconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from the arguments, so anything left over is a mistake
    // and stops the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Builds the pack now, so that this work does not fall into the first benchmark.
    pack();
    std::printf("Pack of %zu entries: %u bytes of chunks, %zu bytes compressed\n", kEntryCount, pack().statedSize,
                pack().stream.size());
    TimeKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // These names must match the registered functions exactly, because an unknown name yields 0
    // and its ratio is silently left out.
    const double packTime = reporter.mean("ReadPack");
    const double zlibTime = reporter.mean("ZlibUncompress");
    const double warmTime = reporter.mean("ZlibUncompressWarmBuffer");
    // A filter on the command line can leave out either benchmark, so both times are required. The
    // ratio is only printed; exceeding the limit does not change the exit code.
    if (packTime > 0.0 && zlibTime > 0.0) {
        std::printf("Pack read %.2f ms, zlib uncompress %.2f ms: ratio %.3f (limit 1.3)\n", packTime, zlibTime,
                    packTime / zlibTime);
    }
    if (packTime > 0.0 && warmTime > 0.0) {
        std::printf("Pack read %.2f ms, zlib uncompress into a mapped buffer %.2f ms: ratio %.3f\n", packTime,
                    warmTime, packTime / warmTime);
    }
    benchmark::Shutdown();
    return 0;
}
