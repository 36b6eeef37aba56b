// An envelope: attack, decay, sustain and release, each phase with its own curve.
//
// Times are in beats, the sustain is a level (1.0 = full). The attack and decay always run to
// their end, even for a note released earlier; the release then starts from the sustain level.
// An "exp" curve is steep near the top of its phase and flat near the bottom, "exp_inv" the reverse.
#pragma once

#include "util/music/modulators/modulator.h"

class ADSR final : public Modulator {
public:
    static constexpr int32_t kSlopeLinear = 0;
    static constexpr int32_t kSlopeExp = 1;
    static constexpr int32_t kSlopeExpInv = 2;

    ADSR(float attack_beats, int32_t attack_slope_type, float decay_beats, int32_t decay_slope_type,
         float sustain_level, float release_beats, int32_t release_slope_type);

    double value(float bpm, double time, double note_off, double note_on) const override;

    float attack;
    int32_t attack_slope;
    float decay;
    int32_t decay_slope;
    float sustain;
    float release;
    int32_t release_slope;
    float exp_base = 250.0f;
};
