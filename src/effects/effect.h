// The base of the effects that scenes (and 3D worlds) own and draw inside their own frame.
#pragma once

namespace Effects {

class Effect {
public:
    Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;
    // Draws the effect (or updates what its owner draws) at the given time in beats.
    virtual void render(double beats) = 0;
    virtual ~Effect() = default;
};

}  // namespace Effects
