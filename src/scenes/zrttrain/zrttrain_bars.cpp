/*
 * Turns the music's spectra into instance lists of cubes, one row per 1/16 beat. setupFftBars must
 * run first, since it finds the node that the update writes to; buildSnapshots then fills the
 * table that the older rows are read from. Every frame updateFftBars gathers the tracks into one
 * settings value, so that all rows use the same numbers, and refills the lists held by the node
 * and its material. For each row appendBarRow splits the spectrum at the band ends, works out a
 * level per band and appends its cubes.
 */
#include "scenes/zrttrain/zrttrain_bars.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/objects3d.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_tracks.h"
#include "util/color.h"
#include "util/log/log.h"
#include "util/music/music.h"

namespace fftrain = Effects::fftrain;

namespace {

const std::array<SceneTrack, 24> kBarTracks{{
    {"fftrEnable", 0.0f},      {"fftrMultiplier", 4.0f}, {"fftrCeiling", 8.0f},      {"fftrScale", 0.01f},
    {"fftrBands", 16.0f},      {"fftrRows", 64.0f},      {"fftrSpacing", 2.05f},     {"fftrVoxelize", 1.0f},
    {"fftrFallOff", 2.0f},     {"fftrSensitivity", 50.0f}, {"fftrBoxScale", 0.1f},   {"fftrBoxEmission", 0.4f},
    {"fftrZoffset", 80.0f},    {"fftrMoving", 1.0f},     {"fftrBaseLight", 0.0f},    {"fftrLowHue", 225.0f},
    {"fftrLowSat", 100.0f},    {"fftrLowLight", 16.0f},  {"fftrHighHue", 180.0f},    {"fftrHighSat", 36.0f},
    {"fftrHighLight", 100.0f}, {"fftrColorRange", 7.0f}, {"fftrMetallic", 0.1f},     {"fftrRoughness", 0.5f},
}};

// The colour of cube j of a stack.
glm::vec3 stackColour(int32_t level, const BarFieldSettings& settings) {
    // The bottom cube stands outside the gradient: it has the low hue and saturation but its own
    // lightness, so the floor of the field can be darkened separately.
    if (level == 0) {
        return hsl_to_rgb({settings.low.x, settings.low.y, settings.baseLight});
    }
    // The gradient starts at cube 1. With a colour range of 7, cube 1 has t = 0 and the low
    // colour, cube 4 has t = 3/7, and cube 8 and above have the high colour.
    const float position = static_cast<float>(level - 1);
    // A colour range of 0 or less switches straight to the top colour above the first cube.
    const float t = settings.colorRange > 0.0f ? glm::clamp(position / settings.colorRange, 0.0f, 1.0f)
                                               : (position > 0.0f ? 1.0f : 0.0f);
    return hsl_to_rgb(glm::mix(settings.low, settings.high, t));
}

}  // namespace

std::vector<int32_t> barBandEnds(int32_t bands) {
    std::vector<int32_t> ends;
    barBandEnds(bands, ends);
    return ends;
}

void barBandEnds(int32_t bands, std::vector<int32_t>& ends) {
    ends.clear();
    if (bands <= 0) {
        return;
    }
    // One band: the exponent's 1 / (bands - 1) would divide by zero; the band is bin 0 alone.
    const double step = bands > 1 ? 1.0 / static_cast<double>(bands - 1) : 0.0;
    int32_t cursor = 0;
    for (int32_t i = 0; i < bands; ++i) {
        // The low bands would truncate to the same bin, hence the minimum of one new bin each. For
        // 16 bands the first three powers are 1, 1.59 and 2.52, cut to 1, 1 and 2, and the ends
        // become 1, 2 and 3.
        auto end = static_cast<int32_t>(std::pow(2.0, static_cast<double>(i) * step * 10.0));
        // The upper limit is applied last, so it wins over the one-bin minimum: once the cursor is
        // at kSpectrumBins, further bands repeat that end and hold no bins.
        end = std::min(std::max(end, cursor + 1), fftrain::kSpectrumBins);
        ends.push_back(end);
        cursor = end;
    }
}

int64_t barFirstSnapshot(int64_t current, int32_t rows) noexcept {
    // With 64 rows, snapshot 100 gives 36 and so 64 rows, while snapshot 20 gives 0 and so only 20
    // rows.
    const int64_t first = current - rows;
    return first >= 1 ? first : 0;
}

void appendBarRow(const fftrain::Spectrum& spectrum, int32_t row, int64_t current, const std::vector<int32_t>& ends,
                  const BarFieldSettings& settings, BarInstances& out) {
    const float spacing = settings.spacing;
    // Older rows fade geometrically: with a fallOff of 0.98 the gain is 10 for row 0 and about 8.2
    // for row 10.
    const float gain = 10.0f * std::pow(settings.fallOff, static_cast<float>(row));
    // When moving, z depends on the snapshot number alone, so a snapshot keeps its place while
    // newer ones are added in front. At spacing 2.05 and offset 80, snapshot 100 lies at 125 both
    // as row 0 and, one snapshot later, as row 1. Otherwise the newest row stays at -zOffset.
    const float z = static_cast<float>(settings.moving ? current - row : -row) * spacing - settings.zOffset;
    // The translations below are multiplied onto this scale, so positions shrink together with the
    // cubes: at a box scale of 0.1 an offset of 80 moves the field by 8.
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(settings.boxScale));
    const auto bands = static_cast<float>(ends.size());

    int32_t cursor = 0;
    for (size_t band = 0; band < ends.size(); ++band) {
        const int32_t end = ends[band];
        float sum = 0.0f;
        for (int32_t bin = cursor; bin < end; ++bin) {
            sum += spectrum[static_cast<size_t>(bin)];
        }
        const auto count = static_cast<float>(end - cursor);
        cursor = end;
        // The + 1 keeps the divisor at 1 for a band without bins. One bin of 0.1 with scale 0.01,
        // multiplier 4 and gain 10 gives 0.1 / 1.01 * 40, about 3.96. The ceiling comes after the
        // gain, so it limits the final height.
        const float level = std::min(sum / (count * settings.scale + 1.0f) * settings.multiplier * gain, settings.ceiling);
        // Centres the bands on x = 0: of 16 bands the first lies at -7.5 pitches and the last at
        // +7.5.
        const float x = (static_cast<float>(band) - bands * 0.5f + 0.5f) * spacing;

        if (!settings.voxelize) {
            // Without stacking, a band is a single cube floating at its level, in a fixed colour
            // that ignores the colour tracks.
            out.matrices.push_back(glm::translate(scale, {x, level, z}));
            out.baseColours.emplace_back(0.0f, 1.0f, 1.0f, 1.0f);
            out.emissions.emplace_back(0.0f, 1.0f, 1.0f);
            continue;
        }
        // The minimum of half a pitch leaves a silent band one cube. At level 8, pitch 2.05 and
        // sensitivity 50, top is 9.025, and taking off a pitch per cube gives 5 cubes.
        float top = std::max(settings.sensitivity * spacing * 0.01f + level, spacing * 0.5f);
        // A pitch of 0 or less would never use the stack up: it stops at the tallest stack.
        for (int32_t cube = 0; top > 0.0f && cube < fftrain::kMaxBoxLevels; ++cube) {
            out.matrices.push_back(glm::translate(scale, {x, static_cast<float>(cube) * spacing, z}));
            const glm::vec3 colour = stackColour(cube, settings);
            out.baseColours.emplace_back(colour, 1.0f);
            out.emissions.push_back(colour * settings.boxEmission);
            top -= spacing;
        }
    }
}

BarFieldSettings ZrtTrainBars::readSettings(const Music& music) {
    BarFieldSettings s;
    s.multiplier = music.get_value("fftrMultiplier");
    s.ceiling = music.get_value("fftrCeiling");
    s.scale = music.get_value("fftrScale");
    s.bands = fftrain::track_rounded(music.get_value("fftrBands"), 0, fftrain::kMaxBands);
    s.rows = fftrain::track_rounded(music.get_value("fftrRows"), 0, fftrain::kMaxRows);
    s.spacing = music.get_value("fftrSpacing");
    s.voxelize = music.get_value("fftrVoxelize") > 0.5f;
    s.fallOff = 1.0f - music.get_value("fftrFallOff") * 0.01f;
    s.sensitivity = music.get_value("fftrSensitivity");
    s.boxScale = music.get_value("fftrBoxScale");
    s.boxEmission = music.get_value("fftrBoxEmission");
    s.zOffset = music.get_value("fftrZoffset");
    s.moving = music.get_value("fftrMoving") > 0.5f;
    s.baseLight = music.get_value("fftrBaseLight") * 0.01f;
    // Hue tracks are in degrees and become turns (225 gives 0.625); saturation and lightness are
    // percentages.
    s.low = {music.get_value("fftrLowHue") * 0.0027777778f, music.get_value("fftrLowSat") * 0.01f,
             music.get_value("fftrLowLight") * 0.01f};
    s.high = {music.get_value("fftrHighHue") * 0.0027777778f, music.get_value("fftrHighSat") * 0.01f,
              music.get_value("fftrHighLight") * 0.01f};
    s.colorRange = music.get_value("fftrColorRange");
    return s;
}

void ZrtTrainBars::setupFftBars(Objects3D& world, Music& music) {
    world.Load(kCubeFile, false, true);
    node_ = world.GetNode(kNodeName);
    open_scene_tracks(music, kBarTracks);
    // The field's lists take the room the tracks can ask for before the show, not as it grows.
    const int32_t bands = fftrain::track_rounded(music.value_range("fftrBands").high, 0, fftrain::kMaxBands);
    const int32_t rows = fftrain::track_rounded(music.value_range("fftrRows").high, 0, fftrain::kMaxRows);
    auto bars = static_cast<size_t>(bands) * static_cast<size_t>(rows);
    // Stacked cubes: a band's stack reaches the ceiling plus the sensitivity's margin at the most.
    const float spacing = music.value_range("fftrSpacing").low;
    // The smallest pitch needs the most cubes per stack, so the room is reckoned from it.
    if (music.value_range("fftrVoxelize").high > 0.5f && spacing > 0.0f) {
        const float top = music.value_range("fftrCeiling").high + music.value_range("fftrSensitivity").high * spacing * 0.01f;
        const float levels = std::clamp(std::ceil(std::max(top, spacing * 0.5f) / spacing), 1.0f,
                                        static_cast<float>(fftrain::kMaxBoxLevels));
        bars *= static_cast<size_t>(levels);
    }
    ends_.reserve(static_cast<size_t>(bands));
    node_->local_matrices.reserve(bars);
    Material& material = *world.GetNodeMaterial(node_);
    material.instance_base_colors.reserve(bars);
    material.instance_emission_colors.reserve(bars);
}

void ZrtTrainBars::buildSnapshots(Music& music) {
    // Silent music (no audio) keeps no records rather than millions of zero spectra; the count is
    // bounded, and every row outside the table reads zeros.
    const int64_t count = fftrain::snapshot_count(music.length_seconds(), music.bpm, kBarSnapshotsPerBeat);
    LogVerbose("Total beats {}, snapshots: {}", music.length_seconds() * music.bpm / 60.0, count);
    snapshots_.build(kBarSnapshotsPerBeat, count, music.dummy,
                     [&](float beat, std::span<float> bins) { music.get_fft(beat, bins); });
    LogVerbose("BPM is {}", music.bpm);
}

void ZrtTrainBars::updateFftBars(Objects3D& world, Music& music) {
    const bool enabled = music.get_value("fftrEnable") > 0.5f;
    show_node(*node_, enabled);
    if (!enabled) {
        return;
    }
    const BarFieldSettings settings = readSettings(music);
    Material& material = *world.GetNodeMaterial(node_);
    // Cleared before the early return below, so that a field with no snapshot to show is empty
    // instead of keeping the last frame's cubes.
    node_->local_matrices.clear();
    material.instance_base_colors.clear();
    material.instance_emission_colors.clear();
    material.metallic = music.get_value("fftrMetallic");
    material.roughness = music.get_value("fftrRoughness");

    const double beats = music.get_beats();
    // Beat 10.5 gives snapshot 168; with 64 rows, first is 104 and the rows show 168 down to 105.
    const int64_t current = fftrain::truncate_index(beats * kBarSnapshotsPerBeat);
    const int64_t first = barFirstSnapshot(current, settings.rows);
    if (current <= first) {
        return;
    }
    // The ends depend on the band count alone, so they are kept until it changes; the initial -1
    // forces the first build.
    if (endsBands_ != settings.bands) {
        barBandEnds(settings.bands, ends_);
        endsBands_ = settings.bands;
    }
    BarInstances out{node_->local_matrices, material.instance_base_colors, material.instance_emission_colors};
    for (int64_t row = 0; row < current - first; ++row) {
        // The newest row takes the spectrum at the exact beat, so it moves between snapshots too.
        // Silent music reads the table for every row, which gives zeros.
        if (row == 0 && !music.dummy) {
            music.get_fft(static_cast<float>(beats), spectrum_);
        } else {
            spectrum_ = snapshots_.at(current - row);
        }
        appendBarRow(spectrum_, static_cast<int32_t>(row), current, ends_, settings, out);
    }
}
