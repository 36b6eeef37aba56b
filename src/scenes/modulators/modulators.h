// Modulators: a diagnostic plot of the music's note data. Every note track gets a horizontal band
// (track 0 at the top) in which each of its notes' modulator values over 10.24 beats around the
// current beat is drawn as a filled curve with an outline, note 0 green shading to blue for the
// last; the vertical line in the middle is the current beat. Each band is labelled "<index>: <name>",
// the label growing with the track's current modulator maximum.
//
// It needs music with note data: init ends the start-up without it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scenes/modulators/modulator_history.h"
#include "scenes/scene.h"

class Text;

class Modulators : public Scene {
public:
    static constexpr const char* kFont = "data/common/fonts/arial.ttf";

    Modulators();
    ~Modulators() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    const ModulatorHistory& history() const noexcept { return history_; }

private:
    void drawCurves(int32_t tracks);
    void drawLabels(int32_t tracks, float beat);

    ModulatorHistory history_;
    ModulatorHistory::Sampler sampler_;
    std::vector<std::string> trackNames_;
    std::unique_ptr<Text> text_;
};

std::unique_ptr<Scene> makeModulators();
