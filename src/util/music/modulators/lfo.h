// A low-frequency oscillator that runs while its note is held, starting at the note's start.
//
// Wave 0 is a sine from 0 (at the start) to 1 (half a period later) and back; wave 1 is a saw that
// counts the beats since the start of the current period (0 up to `period`, not scaled to 1).
// A controller (`controller` >= 0) may switch the period through the range table while playing.
#pragma once

#include "util/music/modulators/modulator.h"

class LFO final : public Modulator {
public:
    static constexpr int32_t kWaveSine = 0;
    static constexpr int32_t kWaveSaw = 1;

    LFO(int32_t wave_type, int32_t controller_number, int32_t numerator, int32_t denominator, bool triplet);

    // 0 while the note is not held, and 0 for a period of 0 (which has no oscillation).
    double value(float bpm, double time, double note_off, double note_on) const override;

    int32_t wave;
};
