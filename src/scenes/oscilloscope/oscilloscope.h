// Oscilloscope: the music's waveform, drawn by the oscilloscope effect into the common frame
// buffer and added over what the view already holds.
#pragma once

#include <memory>

#include "scenes/scene.h"

namespace Effects {
class Oscilloscope;
}

class Oscilloscope : public Scene {
public:
    Oscilloscope();
    ~Oscilloscope() override;

    void init() override;
    void draw() override;

private:
    std::unique_ptr<Effects::Oscilloscope> scope_;
};

std::unique_ptr<Scene> makeOscilloscope();
