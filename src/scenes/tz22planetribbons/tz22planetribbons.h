// Tz22PlanetRibbons: a gas planet circled by up to seven flat ring ribbons. Each ribbon follows
// a fixed group of keys of the note track "MIDI 2077": their envelope values, sampled every
// hundredth of a beat into a ring buffer, show around the ribbon as a height profile that fades
// towards its oldest samples, under a texture that scrolls with the beat (ribbon_history.h).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"
#include "scenes/tz22planetribbons/ribbon_history.h"

class Primitive;

class Tz22PlanetRibbons : public Scene {
public:
    static constexpr const char* kPlanetFile = "data/models/brumvale/tz22_mossk1p/Orange Gas Planet.glb";
    static constexpr const char* kRibbonTexture = "data/scenes/tz22planetribbons/ringtex2.png";
    static constexpr const char* kNoteTrack = "MIDI 2077";

    Tz22PlanetRibbons();
    ~Tz22PlanetRibbons() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Read by tests.
    Objects3D& world() noexcept { return world_; }
    const std::vector<std::shared_ptr<Primitive>>& ribbons() const noexcept { return ribbons_; }
    const RibbonHistory& history() const noexcept { return history_; }
    int32_t noteTrack() const noexcept { return noteTrack_; }

private:
    void initRibbons();
    void updateRibbons();
    void drawRibbons();

    Objects3D world_;
    std::vector<std::shared_ptr<Primitive>> ribbons_;
    int32_t noteTrack_ = -1;
    int32_t ribbonCount_ = 0;
    std::array<std::vector<size_t>, kMaxRibbons> noteIndices_;
    RibbonHistory history_;
    std::vector<float> values_;
};

std::unique_ptr<Scene> makeTz22PlanetRibbons();
