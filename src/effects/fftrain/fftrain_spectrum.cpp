/*
 * Turns sampled music spectra into counts of stacked boxes. A SnapshotTable is built first,
 * holding one spectrum per step of the beat; band_ends cuts the bins into bands, and
 * band_box_counts walks both, asking band_box_count for each band. history_rows picks snapshots by
 * age and point_heights by position along a path, and both read through SnapshotTable::at, so an
 * index outside the table counts as silence. The running maximum `tallest` is only ever raised
 * here, so the caller sets its starting value.
 */
#include "effects/fftrain/fftrain_spectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "util/float_to_int.h"

namespace Effects::fftrain {

namespace {

const Spectrum kSilence{};

}  // namespace

int32_t track_int(float value, int32_t low, int32_t high) noexcept { return truncate_clamped(value, low, high); }

// The half is added in single precision before widening: 2.5 becomes 3.0 and gives 3.
int32_t track_rounded(float value, int32_t low, int32_t high) noexcept {
    return truncate_clamped(static_cast<double>(value + 0.5f), low, high);
}

int64_t truncate_index(double value) noexcept {
    return truncate_clamped(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

std::vector<int32_t> band_ends(int32_t bands) {
    std::vector<int32_t> ends;
    band_ends(bands, ends);
    return ends;
}

void band_ends(int32_t bands, std::vector<int32_t>& ends) {
    ends.clear();
    if (bands <= 0) {
        return;
    }
    if (bands == 1) {
        ends.push_back(1);
        return;
    }
    ends.reserve(static_cast<size_t>(bands));
    int32_t start = 0;
    for (int32_t band = 0; band < bands; ++band) {
        const auto edge = static_cast<int32_t>(std::trunc(std::pow(2.0, 10.0 * band / (bands - 1))));
        // With 16 bands, band 2 has edge trunc(2^(20/15)) = 2, but band 1 already ended at 2, so
        // start + 1 makes it 3. Above 1024 bands the cap makes the last ends repeat, which leaves
        // those bands empty.
        const int32_t end = std::min(std::max(start + 1, edge), kSpectrumBins);
        ends.push_back(end);
        start = end;
    }
}

int32_t band_box_count(std::span<const float> bins, float factor, const BandScaling& scaling) noexcept {
    // Written as a negated test so that a NaN spacing also returns 0 before the divisions below.
    if (!(scaling.spacing > 0.0f)) {
        return 0;
    }
    const float sum = std::accumulate(bins.begin(), bins.end(), 0.0f);
    // With the default scaling and factor 10, four bins summing to 1 give 1 / 1.04 x 2 x 10 =
    // 19.23; adding 1.025 and dividing by 2.05 gives 9.88, so 10 boxes. The + 1 keeps the divisor
    // above zero for an empty band.
    float v = sum / (static_cast<float>(bins.size()) * scaling.scale + 1.0f) * scaling.multiplier * factor;
    v = std::min(v, scaling.ceiling) + scaling.sensitivity * scaling.spacing * 0.01f;
    v = std::max(v, scaling.spacing * 0.5f) / scaling.spacing;
    return truncate_clamped(std::ceil(static_cast<double>(v)), 0, kMaxBoxLevels);
}

void band_box_counts(const Spectrum& spectrum, const std::vector<int32_t>& ends, float factor,
                     const BandScaling& scaling, int32_t& tallest, std::vector<int32_t>& counts) {
    counts.clear();
    counts.reserve(ends.size());
    int32_t start = 0;
    for (const int32_t end : ends) {
        // The ends must not decrease or pass the spectrum's size, or this span would reach outside
        // the array.
        const std::span<const float> bins(spectrum.data() + start, static_cast<size_t>(end - start));
        counts.push_back(band_box_count(bins, factor, scaling));
        tallest = std::max(tallest, counts.back());
        start = end;
    }
}

void SnapshotTable::build(int32_t snapsPerBeat, int64_t count, bool silent,
                          const std::function<void(float beat, std::span<float> bins)>& fetch) {
    // Stored before the silent return, so a silent table still counts as built.
    snapsPerBeat_ = snapsPerBeat;
    records_.clear();
    if (silent) {
        records_.shrink_to_fit();
        return;
    }
    records_.resize(static_cast<size_t>(std::clamp<int64_t>(count, 0, kMaxSnapshots)));
    const float step = 1.0f / static_cast<float>(snapsPerBeat);
    for (size_t index = 0; index < records_.size(); ++index) {
        records_[index].fill(0.0f);
        fetch(static_cast<float>(index) * step, records_[index]);
    }
}

// The reference into the records lasts only until the next build.
const Spectrum& SnapshotTable::at(int64_t index) const noexcept {
    if (index < 0 || static_cast<uint64_t>(index) >= records_.size()) {
        return kSilence;
    }
    return records_[static_cast<size_t>(index)];
}

// 10 seconds at 100 BPM with 8 per beat is 133.33 + 1, so 134 snapshots, indices 0 to 133.
int64_t snapshot_count(double seconds, double bpm, int32_t snapsPerBeat) noexcept {
    return std::clamp<int64_t>(truncate_index(seconds * bpm * (snapsPerBeat / 60.0) + 1.0), 1, kMaxSnapshots);
}

void history_rows(const SnapshotTable& table, int64_t current, int32_t rows, const std::vector<int32_t>& ends,
                  float fallOffPercent, const BandScaling& scaling, int32_t& tallest,
                  std::vector<std::vector<int32_t>>& result, std::vector<std::vector<int32_t>>& spare) {
    // Current 10 with 4 rows shows snapshots 10 down to 6; current 2 shows only 2, 1 and 0.
    const int64_t first = std::max<int64_t>(current - std::max(rows, 0), 0);
    const size_t count = current < first ? 0 : static_cast<size_t>(current - first + 1);
    // Every row the train can show is made at once, with room for the bands: the train grows a row
    // per snapshot at its start, and each row would be a new list then.
    const size_t most = static_cast<size_t>(std::max(rows, 0)) + 1;
    if (result.size() + spare.size() < most) {
        result.reserve(most);
        spare.reserve(most);
        while (result.size() + spare.size() < most) {
            spare.emplace_back().reserve(ends.size());
        }
    }
    while (result.size() > count) {
        spare.push_back(std::move(result.back()));
        result.pop_back();
    }
    // The spare list cannot run out: both lists together hold at least rows + 1 lists, and count
    // is never more than that.
    while (result.size() < count) {
        result.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    const float keep = 1.0f - fallOffPercent * 0.01f;
    for (size_t row = 0; row < count; ++row) {
        const float factor = std::pow(keep, static_cast<float>(row)) * 10.0f;
        band_box_counts(table.at(current - static_cast<int64_t>(row)), ends, factor, scaling, tallest, result[row]);
    }
}

void point_heights(const SnapshotTable& table, size_t points, double totalBeats, const std::vector<int32_t>& ends,
                   const BandScaling& scaling, int32_t& tallest, std::vector<std::vector<int32_t>>& result) {
    result.resize(points);
    for (size_t point = 0; point < points; ++point) {
        // The fraction stays below 1: point 3 of 4 over 100 beats at 8 per beat reads snapshot
        // 600.
        const float fraction = static_cast<float>(point) / static_cast<float>(points);
        const int64_t index = truncate_index(table.snapsPerBeat() * static_cast<double>(fraction) * totalBeats);
        band_box_counts(table.at(index), ends, 10.0f, scaling, tallest, result[point]);
    }
}

}  // namespace Effects::fftrain
