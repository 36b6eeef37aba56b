// The spectrum side of the spectrum train: the table of spectra sampled ahead of time, bands of
// spectrum bins, and how loud a band is in boxes. Pure functions over plain data.
//
//   SnapshotTable table;
//   table.build(8, count, music.dummy, [&](float beat, std::span<float> bins) { music.get_fft(beat, bins); });
//   const std::vector<int32_t> ends = band_ends(16);          // 1, 2, 3, 4, 6, 10, ..., 1024
//   int32_t tallest = 0;
//   std::vector<std::vector<int32_t>> rows;
//   history_rows(table, current, 64, ends, 2.0f, scaling, tallest, rows);
//
// Every count that comes from a track value goes through the track_* conversions, so NaN, negative
// and huge values give a bounded count instead of an undefined conversion or a huge allocation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Effects::fftrain {

inline constexpr int32_t kSpectrumBins = 1024;
inline constexpr int32_t kMaxBands = kSpectrumBins;  // one bin per band at the most
inline constexpr int32_t kMaxRows = 4096;            // history rows behind the current one
inline constexpr int32_t kMaxBoxLevels = 1024;       // boxes stacked in one band
inline constexpr int32_t kMaxSnapsPerBeat = 64;
inline constexpr int64_t kMaxSnapshots = int64_t{1} << 16;  // 256 MiB of spectra

using Spectrum = std::array<float, kSpectrumBins>;

// A track value truncated toward zero (track_int) or rounded half up (track_rounded, truncate of
// value + 0.5), then clamped to [low, high]; NaN counts as 0 (so gives low for a range above 0).
int32_t track_int(float value, int32_t low, int32_t high) noexcept;
int32_t track_rounded(float value, int32_t low, int32_t high) noexcept;

// A time-derived index (snapshots or points since beat 0) truncated toward zero and kept inside
// the int64 range; NaN gives 0.
int64_t truncate_index(double value) noexcept;

// The end (exclusive) of each band's bins: band j ends at truncate(2 ^ (10 j / (B - 1))), at least
// one bin after the band before and at most 1024; one band is bin 0 alone, no bands is empty.
std::vector<int32_t> band_ends(int32_t bands);
// The same into `ends`, which keeps its storage (for every frame's use).
void band_ends(int32_t bands, std::vector<int32_t>& ends);

// The tracks that scale loudness into boxes.
struct BandScaling {
    float spacing = 2.05f;     // height of one box step
    float scale = 0.01f;       // per-bin damping in the band mean
    float multiplier = 2.0f;
    float ceiling = 99.0f;     // upper limit of the scaled loudness
    float sensitivity = 50.0f; // added to the loudness, percent of one box step
};

// The boxes one band of bins shows, with loudness factor `factor`: at least 1 for any spacing
// above 0 (a step of no height stacks nothing: 0), at most kMaxBoxLevels.
int32_t band_box_count(std::span<const float> bins, float factor, const BandScaling& scaling) noexcept;

// The box count of every band of a spectrum into `counts` (which keeps its storage); `tallest`
// becomes the largest count seen so far.
void band_box_counts(const Spectrum& spectrum, const std::vector<int32_t>& ends, float factor,
                     const BandScaling& scaling, int32_t& tallest, std::vector<int32_t>& counts);

// The music's spectra, one every 1/snapsPerBeat beat from beat 0. Silent music holds no records;
// every lookup outside the records (before 0, past the end, silent music) answers zeros.
class SnapshotTable {
public:
    // Replaces the table: `count` snapshots (at most kMaxSnapshots are kept) at beat i / snapsPerBeat
    // (single precision), each filled by `fetch` unless the music is silent.
    void build(int32_t snapsPerBeat, int64_t count, bool silent,
               const std::function<void(float beat, std::span<float> bins)>& fetch);
    const Spectrum& at(int64_t index) const noexcept;

    bool built() const noexcept { return snapsPerBeat_ > 0; }
    int32_t snapsPerBeat() const noexcept { return snapsPerBeat_; }  // -1 before the first build
    size_t stored() const noexcept { return records_.size(); }

private:
    int32_t snapsPerBeat_ = -1;
    std::vector<Spectrum> records_;
};

// The snapshot count that covers a piece: truncate(seconds x BPM x (snapsPerBeat / 60) + 1),
// between 1 and kMaxSnapshots.
int64_t snapshot_count(double seconds, double bpm, int32_t snapsPerBeat) noexcept;

// The rows of the train into `result`: row r is snapshot current - r, for r = 0 .. current -
// max(current - rows, 0), damped by (1 - fallOff / 100) ^ r (times 10); none when current is
// negative. The rows keep their storage from one call to the next: rows the train does not show
// wait in `spare`, and the first call (or one with more rows) makes all rows + 1 of them at once.
void history_rows(const SnapshotTable& table, int64_t current, int32_t rows, const std::vector<int32_t>& ends,
                  float fallOffPercent, const BandScaling& scaling, int32_t& tallest,
                  std::vector<std::vector<int32_t>>& result, std::vector<std::vector<int32_t>>& spare);

// The heights along a follow path of `points` points into `result`: point i shows the snapshot at
// fraction i / N of the piece's `totalBeats` (loudness factor 10). The points keep their storage from
// one call to the next.
void point_heights(const SnapshotTable& table, size_t points, double totalBeats, const std::vector<int32_t>& ends,
                   const BandScaling& scaling, int32_t& tallest, std::vector<std::vector<int32_t>>& result);

}  // namespace Effects::fftrain
