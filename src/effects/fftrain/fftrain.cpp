/*
 * Turns the current beat into instanced boxes in three stages: spectra sampled once for the whole
 * piece, band heights and colours recomputed when the snapshot index or a watched track changes,
 * and matrices and colours written on every enabled frame. The sampled table, history rows and
 * level colours live in one process-wide state, while follow points, point heights and cached
 * track values belong to each train. init() must come before render(), and within a recomputation
 * the heights must come before the colours.
 */
#include "effects/fftrain/fftrain.h"

#include <algorithm>
#include <span>
#include <string>

#include "effects/fftrain/fftrain_layout.h"
#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "util/growing_list.h"
#include "util/log/exit_msg.h"
#include "util/music/music.h"

namespace Effects {

namespace {

FFTrain::Shared& sharedState() {
    static FFTrain::Shared state;
    return state;
}

}  // namespace

const std::vector<FFTrain::Track>& FFTrain::tracks() {
    static const std::vector<Track> kTracks{
        {"fftrEnable", 1.0f},       {"fftrSnapsPerBeat", 8.0f}, {"fftrMultiplier", 2.0f},
        {"fftrCeiling", 99.0f},     {"fftrScale", 0.01f},       {"fftrBands", 16.0f},
        {"fftrRows", 64.0f},        {"fftrSpacing", 2.05f},     {"fftrFallOff", 2.0f},
        {"fftrSensitivity", 50.0f}, {"fftrBoxScale", 0.1f},     {"fftrBoxEmission", 0.4f},
        {"fftrXoffset", 0.0f},      {"fftrZoffset", 80.0f},     {"fftrMoving", 1.0f},
        {"fftrFloor", 1.0f},        {"fftrAngle", 0.0f},        {"fftrBaseLight", 0.0f},
        {"fftrLowHue", 225.0f},     {"fftrLowSat", 100.0f},     {"fftrLowLight", 16.0f},
        {"fftrHighHue", 180.0f},    {"fftrHighSat", 36.0f},     {"fftrHighLight", 100.0f},
        {"fftrColorRange", 12.0f},  {"fftrMetallic", 0.1f},     {"fftrRoughness", 0.5f},
        {"fftrYOffsetPerRow", 0.01f},
    };
    return kTracks;
}

const FFTrain::Shared& FFTrain::shared() noexcept { return sharedState(); }

void FFTrain::resetShared() { sharedState() = Shared{}; }

FFTrain::~FFTrain() = default;

// Looks the track up by name, so the names used below must match the table in tracks().
float FFTrain::value(const char* name) const { return music_->get_value(name); }

void FFTrain::init(Music* music, SceneNode* node, Material* material, const std::vector<glm::vec3>& followPoints) {
    music_ = music;
    node_ = node;
    material_ = material;
    followPoints_ = followPoints;
    // Later trains skip this block and rely on the tracks and spectra the first one prepared. The
    // tracks are opened before sampling because computeSnapshots() reads fftrSnapsPerBeat.
    if (music_ != nullptr && !sharedState().snapshots.built()) {
        for (const Track& track : tracks()) {
            music_->open_track(std::string(track.name), track.defaultValue, true);
        }
        computeSnapshots();
    }
    calculateFollowTangents();
}

void FFTrain::computeSnapshots() {
    Shared& state = sharedState();
    const int32_t snapsPerBeat = fftrain::track_int(value("fftrSnapsPerBeat"), 1, fftrain::kMaxSnapsPerBeat);
    // render() calls this every frame, and this test makes that cheap. Only a changed rate samples
    // the whole piece again, which then happens inside that frame.
    if (snapsPerBeat == state.snapshots.snapsPerBeat()) {
        return;
    }
    const int64_t count = fftrain::snapshot_count(music_->length_seconds(), music_->bpm, snapsPerBeat);
    state.snapshots.build(snapsPerBeat, count, music_->dummy,
                          [&](float beat, std::span<float> bins) { music_->get_fft(beat, bins); });
}

void FFTrain::render(double beats) {
    if (music_ == nullptr || node_ == nullptr || material_ == nullptr || !sharedState().snapshots.built()) {
        ExitMsg(__FILE__, __LINE__, "FFTrain::render() called without having called init() first");
    }
    const bool enabled = value("fftrEnable") > 0.5f;
    // Set before the early return, so a switched-off train disappears at once although its old
    // matrices stay in the node.
    node_->visible = enabled;
    node_->enabled = enabled;
    if (!enabled) {
        return;
    }
    computeSnapshots();
    Shared& state = sharedState();
    // With 8 snapshots per beat, beat 2.3 gives 18.4 and so index 18; the heights then hold until
    // the index reaches 19.
    const int64_t index = fftrain::truncate_index(state.snapshots.snapsPerBeat() * beats);
    // parametersChanged() stands first so that it runs every time and refreshes the cached values
    // used below. The index is shared, so a second train in the same frame recomputes only if its
    // own watched values changed. Tracks that aren't watched, such as fftrRows or the colours,
    // take effect at the next recomputation.
    if (parametersChanged() || index != state.lastSnapshotIndex) {
        computeBandHeights();
        applyFallOff(beats);
        // Must follow the two height steps: they are handed maxBoxCount, and the colour tables are
        // sized by it.
        updateColors();
        state.lastSnapshotIndex = index;
    }
    draw(beats);
}

fftrain::BandScaling FFTrain::bandScaling() const {
    return {value("fftrSpacing"), value("fftrScale"), value("fftrMultiplier"), value("fftrCeiling"),
            value("fftrSensitivity")};
}

void FFTrain::computeBandHeights() {
    // Without follow points the train is drawn from the history rows alone.
    if (followPoints_.empty()) {
        return;
    }
    fftrain::band_ends(fftrain::track_rounded(value("fftrBands"), 0, fftrain::kMaxBands), bandEnds_);
    // Length of the piece in beats: 120 seconds at 136 bpm make 272.
    const double totalBeats = music_->length_seconds() * music_->bpm / 60.0;
    Shared& state = sharedState();
    fftrain::point_heights(state.snapshots, followPoints_.size(), totalBeats, bandEnds_, bandScaling(),
                           state.maxBoxCount, pointHeights_);
}

void FFTrain::applyFallOff(double beats) {
    // A follow train that stands still is drawn from pointHeights_, so it needs no history. The
    // cached value is current because parametersChanged() ran just before.
    if (!followPoints_.empty() && cachedMoving_ == 0.0f) {
        return;
    }
    fftrain::band_ends(fftrain::track_rounded(value("fftrBands"), 0, fftrain::kMaxBands), bandEnds_);
    const int32_t rows = fftrain::track_rounded(value("fftrRows"), 0, fftrain::kMaxRows);
    Shared& state = sharedState();
    const int64_t current = fftrain::truncate_index(state.snapshots.snapsPerBeat() * beats);
    fftrain::history_rows(state.snapshots, current, rows, bandEnds_, value("fftrFallOff"), bandScaling(),
                          state.maxBoxCount, state.historyRows, state.spareRows);
}

void FFTrain::updateColors() {
    const fftrain::LevelColourSettings settings{
        value("fftrBoxEmission"), value("fftrBaseLight"), value("fftrLowHue"),   value("fftrLowSat"),
        value("fftrLowLight"),    value("fftrHighHue"),   value("fftrHighSat"), value("fftrHighLight"),
        value("fftrColorRange")};
    Shared& state = sharedState();
    fftrain::level_colours(state.maxBoxCount, settings, state.levelBaseColours, state.levelEmissionColours);
}

// Compares the watched tracks with the values this train last saw. cachedBands_ starts at -1, so
// the first render reports a change for any band count of 0 or more, and a new train gets its own
// heights even if another has already handled this snapshot.
bool FFTrain::parametersChanged() {
    const struct {
        const char* name;
        float* cached;
    } watched[] = {{"fftrBands", &cachedBands_},       {"fftrSpacing", &cachedSpacing_},
                   {"fftrScale", &cachedScale_},       {"fftrMultiplier", &cachedMultiplier_},
                   {"fftrCeiling", &cachedCeiling_},   {"fftrSensitivity", &cachedSensitivity_},
                   {"fftrFloor", &cachedFloor_},       {"fftrMoving", &cachedMoving_},
                   {"fftrAngle", &cachedAngle_}};
    bool changed = false;
    for (const auto& parameter : watched) {
        const float current = value(parameter.name);
        if (current < *parameter.cached || current > *parameter.cached) {  // a NaN is no change
            *parameter.cached = current;
            // The loop goes on after a hit so that every cache is updated; leaving early would
            // make a second change in the same frame trigger another recomputation in the next.
            changed = true;
        }
    }
    return changed;
}

void FFTrain::draw(double beats) {
    material_->metallic = value("fftrMetallic");
    material_->roughness = value("fftrRoughness");
    const fftrain::BoxStyle style{value("fftrSpacing"), value("fftrBoxScale"), value("fftrFloor") > 0.5f};
    const float xOffset = value("fftrXoffset");
    const float zOffset = value("fftrZoffset");
    const bool moving = value("fftrMoving") > 0.5f;
    const float yOffsetPerRow = value("fftrYOffsetPerRow");
    // The matrices and both colour lists are emptied together because they run in parallel: entry
    // i of each describes the same box. addBox keeps this up by appending to all three.
    if (clearInstances) {
        node_->local_matrices.clear();
        material_->instance_base_colors.clear();
        material_->instance_emission_colors.clear();
    }

    const Shared& state = sharedState();
    // A train that grows longer than ever before takes more room for its boxes.
    const GrowthWatch watch(node_->local_matrices, "boxes of", node_->name);
    const auto addBox = [&](const glm::mat4& matrix, int32_t level) {
        node_->local_matrices.push_back(matrix);
        // Every count so far is within the tables; the clamp only guards their invariant.
        const auto colour = static_cast<size_t>(
            std::clamp<int32_t>(level, 0, static_cast<int32_t>(state.levelBaseColours.size()) - 1));
        const bool coloured = !state.levelBaseColours.empty();
        material_->instance_base_colors.push_back(coloured ? state.levelBaseColours[colour] : glm::vec4(1.0f));
        material_->instance_emission_colors.push_back(coloured ? glm::vec3(state.levelEmissionColours[colour])
                                                               : glm::vec3(0.0f));
    };

    // The same index as in render(), so a moving train advances one step exactly when its rows
    // shift by one snapshot.
    const int64_t snapshots = fftrain::truncate_index(state.snapshots.snapsPerBeat() * beats);
    if (followPoints_.empty()) {
        const fftrain::TrainPlacement placement{xOffset, zOffset, yOffsetPerRow, cachedAngle_, moving, snapshots};
        fftrain::layout_train(state.historyRows, style, placement, addBox);
        return;
    }
    // The furthest follow point for this moment; boxes are placed there and at earlier points.
    const int64_t reached =
        fftrain::follow_point_index(beats, music_->length_seconds(), music_->bpm, followPoints_.size());
    fftrain::layout_follow(followPoints_, followAngles_, pointHeights_, state.historyRows, reached, moving, style,
                           addBox);
}

void FFTrain::calculateFollowTangents() {
    if (followPoints_.empty()) {
        return;
    }
    fftrain::remove_repeated_points(followPoints_);
    // Counted after repeats are removed, so three points of which two neighbours are equal leave
    // two and end the program.
    if (followPoints_.size() < 3) {
        ExitMsg(__FILE__, __LINE__, "Please provide 0 or at least 3 points for FFTrain to follow, {} provided",
                followPoints_.size());
    }
    followAngles_ = fftrain::follow_headings(followPoints_);
}

}  // namespace Effects
