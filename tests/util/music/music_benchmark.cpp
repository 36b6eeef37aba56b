// Start-up and per-frame costs of the music clock, on a generated 3-minute stereo MP3:
//   BM_LibsndfileReadWholeFile  libsndfile's own read of the whole file into floats (the yardstick)
//   BM_MusicDecodeAtStartUp     building Music: decoding, both streams and the float samples
//                               (should stay within 1.5 x the yardstick)
//   BM_GetFft                   one frame's spectrum (should stay under 0.8 ms, 5% of 60 Hz)
//   BM_KeysBackToFront          300,000 keys set in descending rows, as an editor may send a
//                               track (should stay well under a second)
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "brumsystem.h"
#include "platform/audio/audio_output.h"
#include "util/data/data.h"
#include "util/music/music.h"
#include "util/music/sync_track.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 180;
const std::string kMusicName = "data/music/benchmark.mp3";

// Three minutes of chords and noise, encoded once per run with libsndfile's MP3 encoder.
const std::vector<uint8_t>& three_minute_mp3() {
    // A function-local static, so the first caller pays for the encoding and later calls return
    // the same bytes.
    static const std::vector<uint8_t> bytes = [] {
        // The process id keeps two benchmark runs at the same time from writing to one file.
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("brv_music_benchmark_" + std::to_string(getpid()) + ".mp3");
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        // A failed open, as with a libsndfile built without MP3 support, leaves an empty vector
        // for the rest of the run.
        if (file == nullptr) {
            return std::vector<uint8_t>{};
        }
        // The fixed seed gives the same noise on each run, so that results can be compared.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
        // One second of interleaved stereo, 88,200 floats, is reused for each second written.
        std::vector<float> block(2 * kRate);
        for (int second = 0; second < kSeconds; ++second) {
            for (int n = 0; n < kRate; ++n) {
                const double t = second + static_cast<double>(n) / kRate;
                // The third tone climbs by 1 Hz each second, from 330 to 509 Hz, so the seconds
                // are not copies of one another.
                const double chord = std::sin(2 * std::numbers::pi * 220 * t) +
                                     std::sin(2 * std::numbers::pi * 277 * t) +
                                     std::sin(2 * std::numbers::pi * (330 + second) * t);
                // The peak is at most 0.2 * 3 + 0.05 = 0.65, which leaves room below clipping at
                // 1.
                block[2 * n] = static_cast<float>(0.2 * chord) + noise(random);
                block[2 * n + 1] = static_cast<float>(0.2 * chord) + noise(random);
            }
            sf_writef_float(file, block.data(), kRate);
        }
        // Closing finishes the file, so it has to happen before the bytes are read back.
        sf_close(file);
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        return data;
    }();
    return bytes;
}

// Prepares what building Music needs: silent output, the MP3 as a data entry under its name, and a
// new configuration that names it. It must run before a Music is constructed.
void install_music() {
    platform::set_audio_output_mode(platform::AudioOutputMode::Silent);
    DataFile::reset();
    g_dataFileMode = 1;
    DataFile::add_entry(DataFileEntry{kMusicName, three_minute_mp3(), false});
    getSystemGlobals().config = std::make_unique<SystemConfig>();
    getSystemGlobals().config->musicFile = kMusicName;
    getSystemGlobals().config->bpm = 120.0f;
}

// The user data behind the libsndfile callbacks: a read position over bytes it does not own, which
// must outlive it.
struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    sf_count_t position = 0;
};

void BM_LibsndfileReadWholeFile(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = three_minute_mp3();
    // The callbacks stand in the order that SF_VIRTUAL_IO declares them: length, seek, read,
    // write, tell. The write callback takes nothing, as the file is only read.
    SF_VIRTUAL_IO io{
        [](void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); },
        [](sf_count_t offset, int whence, void* user) {
            auto& file = *static_cast<MemoryFile*>(user);
            const auto size = static_cast<sf_count_t>(file.bytes->size());
            file.position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? file.position + offset : size + offset;
            return file.position;
        },
        [](void* destination, sf_count_t count, void* user) {
            auto& file = *static_cast<MemoryFile*>(user);
            const sf_count_t left = static_cast<sf_count_t>(file.bytes->size()) - file.position;
            // Clamped at both ends: near the end only the remaining bytes are copied, and a
            // position past the end gives 0 instead of a negative count.
            const sf_count_t copied = std::max<sf_count_t>(0, std::min(count, left));
            std::memcpy(destination, file.bytes->data() + file.position, static_cast<size_t>(copied));
            file.position += copied;
            return copied;
        },
        [](const void*, sf_count_t, void*) { return sf_count_t{0}; },
        [](void* user) { return static_cast<MemoryFile*>(user)->position; }};
    for (auto _ : state) {
        // A new position of 0 for each iteration; a reused one would start at the end of the file.
        MemoryFile memory{&bytes};
        // libsndfile expects the format to be 0 when opening for reading, and fills in the rest.
        SF_INFO info{};
        SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
        if (file == nullptr) {
            state.SkipWithError("libsndfile cannot read the generated MP3");
            return;
        }
        // About 7.9 million frames of two channels, nearly 16 million floats. The allocation is
        // inside the loop and so is part of the measured time.
        std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        benchmark::DoNotOptimize(sf_readf_float(file, samples.data(), info.frames));
        sf_close(file);
    }
}
BENCHMARK(BM_LibsndfileReadWholeFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MusicDecodeAtStartUp(benchmark::State& state) {
    // Outside the loop, so that encoding the MP3 is not timed.
    install_music();
    for (auto _ : state) {
        // Music is destroyed at the end of each iteration, so its teardown counts in the result
        // too.
        Music music;
        benchmark::DoNotOptimize(music.samples_float.data());
    }
}
BENCHMARK(BM_MusicDecodeAtStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GetFft(benchmark::State& state) {
    install_music();
    Music music;
    std::array<float, 1024> spectrum{};
    float beat = 0.0f;
    for (auto _ : state) {
        music.get_fft(beat, spectrum);
        benchmark::DoNotOptimize(spectrum.data());
        // The position wraps just after beat 300, which is 150 s at 120 BPM and well inside the
        // 180 s of sound.
        beat = beat > 300.0f ? 0.0f : beat + 0.5f;  // a different place each frame
    }
}
BENCHMARK(BM_GetFft)->Unit(benchmark::kMicrosecond);

void BM_KeysBackToFront(benchmark::State& state) {
    constexpr int32_t kKeys = 300000;
    for (auto _ : state) {
        SyncTrack track("flood");
        // Each new key belongs before all the earlier ones. Shifting the whole track for each
        // insertion would need about 300,000 * 300,000 / 2 = 45 billion moves.
        for (int32_t row = kKeys - 1; row >= 0; --row) {
            track.set_key({row, static_cast<float>(row), SyncKey::kLinear});
        }
        // Reading a value inside the timed loop also counts any work that set_key left for later.
        benchmark::DoNotOptimize(track.get_value(1234.5));
    }
}
BENCHMARK(BM_KeysBackToFront)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
