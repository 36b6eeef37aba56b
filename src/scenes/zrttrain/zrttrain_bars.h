// The train scene's spectrum bar field: a grid of glowing cubes, the music's frequency bands
// across x, the recent past in 1/16 beat rows along z, the band level up y.
//
//   ZrtTrainBars bars;
//   bars.setupFftBars(world, music);      // loads the cube ("cube_flat-Cube"), opens the fftr* tracks
//   bars.buildSnapshots(music);           // one spectrum per 1/16 beat of the piece
//   bars.updateFftBars(world, music);     // every frame: rebuilds every cube
//
// The layout is pure (barBandEnds, appendBarRow) so that it can be checked without GL.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "effects/fftrain/fftrain_spectrum.h"

class Material;
class Music;
class Objects3D;
class SceneNode;

inline constexpr int32_t kBarSnapshotsPerBeat = 16;

// The per-frame values of the fftr* tracks, read as the field uses them.
struct BarFieldSettings {
    float multiplier = 4.0f;
    float ceiling = 8.0f;
    float scale = 0.01f;
    int32_t bands = 16;
    int32_t rows = 64;
    float spacing = 2.05f;
    bool voxelize = true;
    float fallOff = 0.98f;       // factor per row: 1 - percent / 100
    float sensitivity = 50.0f;   // percent of the pitch
    float boxScale = 0.1f;
    float boxEmission = 0.4f;
    float zOffset = 80.0f;
    bool moving = true;
    float baseLight = 0.0f;      // 0 to 1
    glm::vec3 low{0.625f, 1.0f, 0.16f};   // hue (turns), saturation, lightness
    glm::vec3 high{0.5f, 0.36f, 1.0f};
    float colorRange = 7.0f;
};

// The cubes of the field as the node and its material take them.
struct BarInstances {
    std::vector<glm::mat4>& matrices;
    std::vector<glm::vec4>& baseColours;
    std::vector<glm::vec3>& emissions;
};

// The end (exclusive) of each band's bins: band i ends at (int)2^(i (1 / (bands - 1)) 10), at least
// one bin past the previous band and at most 1024. One band holds bin 0 alone; no bands is empty.
std::vector<int32_t> barBandEnds(int32_t bands);
void barBandEnds(int32_t bands, std::vector<int32_t>& ends);  // into a kept list

// The first snapshot of the field for the current snapshot w: w - rows when that is at least 1,
// else 0. The field shows the snapshots F + 1 .. w (newest first); none when w is not above F.
int64_t barFirstSnapshot(int64_t current, int32_t rows) noexcept;

// Appends the cubes of row r (0 the newest) that shows snapshot w - r with spectrum S.
void appendBarRow(const Effects::fftrain::Spectrum& spectrum, int32_t row, int64_t current,
                  const std::vector<int32_t>& ends, const BarFieldSettings& settings, BarInstances& out);

class ZrtTrainBars {
public:
    static constexpr const char* kCubeFile = "data/models/brumvale/cube_flat/cube_flat.glb";
    static constexpr const char* kNodeName = "cube_flat-Cube";

    void setupFftBars(Objects3D& world, Music& music);
    // Fills the snapshot table; silent music keeps it empty (every row then reads zeros).
    void buildSnapshots(Music& music);
    void updateFftBars(Objects3D& world, Music& music);

    const Effects::fftrain::SnapshotTable& snapshots() const noexcept { return snapshots_; }
    static BarFieldSettings readSettings(const Music& music);

private:
    Effects::fftrain::SnapshotTable snapshots_;
    std::shared_ptr<SceneNode> node_;
    Effects::fftrain::Spectrum spectrum_{};
    std::vector<int32_t> ends_;
    int32_t endsBands_ = -1;
};
