// Effects::FFTrain: the music's spectrum as a field of boxes. For each frequency band it stacks
// boxes by the band's loudness, in rows that trail behind the current moment along a turning path
// (the history-row train), or along the owner's follow path, where each point shows the spectrum at
// its place in the piece. It draws nothing itself: every frame it writes one matrix per box into a
// scene node's local matrices and one base and emission colour per box into a material's instance
// colours, and the 3D world draws the node instanced.
//
//   Effects::FFTrain train;                          // the scene owns it
//   train.init(&music, &boxNode, &boxMaterial, {});  // in the scene's init: no follow points
//   train.render(music.get_beats());                 // every frame, before the world is drawn
//
// Every setting is a sync track whose name begins with "fftr" (kTracks, with their defaults); the
// first init in the process opens them and samples the whole piece's spectra ahead of time, so a
// frame only looks spectra up. The table, the history rows and the level colours are shared by
// every train in the process. Trains that share one node set `clearInstances` to false after init
// and empty the node's matrices and the material's instance colours themselves once per frame.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "effects/effect.h"
#include "effects/fftrain/fftrain_spectrum.h"

class Material;
class Music;
class SceneNode;

namespace Effects {

class FFTrain : public Effect {
public:
    struct Track {
        std::string_view name;
        float defaultValue;
    };
    // The tracks in the order they are opened.
    static const std::vector<Track>& tracks();

    // What every train in the process shares.
    struct Shared {
        fftrain::SnapshotTable snapshots;
        std::vector<std::vector<int32_t>> historyRows;  // box counts per band; row 0 is the newest snapshot
        std::vector<std::vector<int32_t>> spareRows;    // rows made for the train that it does not show now
        int32_t maxBoxCount = -1;                        // never decreases
        int64_t lastSnapshotIndex = -1;                  // at the last recomputation by any train
        std::vector<glm::vec4> levelBaseColours;
        std::vector<glm::vec4> levelEmissionColours;
    };
    static const Shared& shared() noexcept;
    // Forgets the shared state: the next init opens the tracks again (with a new Music) and
    // samples the spectra again.
    static void resetShared();

    FFTrain() = default;
    ~FFTrain() override;

    // Keeps the three (not owned; they must outlive the train), copies the follow points (none, or
    // at least three distinct consecutive points, else fatal) and works out their headings. The
    // first init in the process opens the tracks and samples the spectra.
    void init(Music* music, SceneNode* node, Material* material, const std::vector<glm::vec3>& followPoints);
    // Fatal before init. With "fftrEnable" at 0.5 or below it only hides the node.
    void render(double beats) override;

    bool clearInstances = true;

    const std::vector<glm::vec3>& followPoints() const noexcept { return followPoints_; }
    const std::vector<float>& followAngles() const noexcept { return followAngles_; }
    const std::vector<std::vector<int32_t>>& pointHeights() const noexcept { return pointHeights_; }

private:
    void computeSnapshots();
    fftrain::BandScaling bandScaling() const;
    void computeBandHeights();
    void applyFallOff(double beats);
    void updateColors();
    bool parametersChanged();
    void draw(double beats);
    void calculateFollowTangents();
    float value(const char* name) const;

    // The last values parametersChanged saw.
    float cachedBands_ = -1.0f;
    float cachedSpacing_ = 0.0f;
    float cachedScale_ = 0.0f;
    float cachedMultiplier_ = 0.0f;
    float cachedCeiling_ = 0.0f;
    float cachedSensitivity_ = 0.0f;
    float cachedFloor_ = 0.0f;
    float cachedMoving_ = 0.0f;
    float cachedAngle_ = 0.0f;  // degrees

    // We don't own these.
    Music* music_ = nullptr;
    SceneNode* node_ = nullptr;
    Material* material_ = nullptr;

    std::vector<glm::vec3> followPoints_;
    std::vector<float> followAngles_;  // radians about Y, one per follow point
    std::vector<std::vector<int32_t>> pointHeights_;
    std::vector<int32_t> bandEnds_;  // the bands' bin ends, kept to be refilled without allocating
};

}  // namespace Effects
