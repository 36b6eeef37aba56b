/*
 * Turns the beats since a held note's start into a sine or saw value, computed afresh in each
 * call.
 */
#include "util/music/modulators/lfo.h"

#include <cmath>

#include "util/log/exit_msg.h"
#include "util/log/log.h"

LFO::LFO(int32_t wave_type, int32_t controller_number, int32_t numerator, int32_t denominator, bool triplet)
    : Modulator(kTypeLfo, controller_number, note_fraction_period(numerator, denominator, triplet)),
      wave(wave_type) {
    LogVerbose("  ..added new LFO: wave {}, cc {}, period {:.3f}", wave, controller, period);
}

double LFO::value(float /*bpm*/, double time, double note_off, double note_on) const {
    if (!(note_off < note_on)) {
        return 0.0;
    }
    if (wave != kWaveSine && wave != kWaveSaw) {
        ExitMsg(__FILE__, __LINE__, "Unsupported wave type: {}", wave);
    }
    if (period == 0.0) {
        return 0.0;
    }
    const double elapsed = time - note_on;
    // The quarter-turn shift starts the sine at its lowest point: 0 at the start, 0.5 after a
    // quarter period.
    if (wave == kWaveSine) {
        // 2 pi and pi / 2 rounded to single precision, as the curves were always drawn.
        return (std::sin(elapsed * 6.2831854820251465 / period - 1.5707963705062866) + 1.0) * 0.5;
    }
    // With a period of 2, 5 beats after the start give 1.
    return std::fmod(elapsed, period);
}
