/*
 * Computes the envelope level of one note from the beats since its start, keeping nothing between
 * calls. value() tests the phases in time order, so each test relies on the earlier ones having
 * returned. Two curve helpers turn progress through a phase into a level, and value() scales the
 * falling ones to the sustain level.
 */
#include "util/music/modulators/adsr.h"

#include <algorithm>
#include <cmath>

#include "util/log/exit_msg.h"
#include "util/log/log.h"

ADSR::ADSR(float attack_beats, int32_t attack_slope_type, float decay_beats, int32_t decay_slope_type,
           float sustain_level, float release_beats, int32_t release_slope_type)
    : Modulator(kTypeAdsr, -1, 0.0),
      attack(attack_beats),
      attack_slope(attack_slope_type),
      decay(decay_beats),
      decay_slope(decay_slope_type),
      sustain(sustain_level),
      release(release_beats),
      release_slope(release_slope_type) {
    LogVerbose("   ..added ADSR envelope [{:.2f}] [{:.2f}] [{:.2f}] [{:.2f}]", attack, decay, sustain, release);
}

namespace {

// A rising curve over x in 0..1, from 0 to 1, of the given slope type; `rest` is 1 - x as the
// caller computed it.
float rising(int32_t slope, float x, float rest, float base) {
    switch (slope) {
    case ADSR::kSlopeLinear:
        return x;
    case ADSR::kSlopeExp:
        // With a base of 250 and x = 0.5 this gives (15.81 - 1) / 249, about 0.06; the inverse
        // form gives about 0.94.
        return (std::pow(base, x) - 1.0f) / (base - 1.0f);
    case ADSR::kSlopeExpInv:
        return 1.0f - (std::pow(base, rest) - 1.0f) / (base - 1.0f);
    default:
        ExitMsg(__FILE__, __LINE__, "Unrecognized slope type {}", slope);
    }
}

// A falling curve over x in 0..1, from 1 to 0; `rest` is 1 - x computed by the caller.
float falling(int32_t slope, float x, float rest, float base) {
    switch (slope) {
    case ADSR::kSlopeLinear:
        return 1.0f - x;
    case ADSR::kSlopeExp:
        return (std::pow(base, rest) - 1.0f) / (base - 1.0f);
    case ADSR::kSlopeExpInv:
        return 1.0f - (std::pow(base, x) - 1.0f) / (base - 1.0f);
    default:
        ExitMsg(__FILE__, __LINE__, "Unrecognized slope type {}", slope);
    }
}

}  // namespace

double ADSR::value(float /*bpm*/, double time, double note_off, double note_on) const {
    if (note_on < 0.0) {
        return 0.0;
    }
    const float elapsed = static_cast<float>(time - note_on);
    if (elapsed < attack) {
        return rising(attack_slope, elapsed / attack, (attack - elapsed) / attack, exp_base);
    }
    if (elapsed < attack + decay) {
        const float x = (elapsed - attack) / decay;
        const float rest = (decay - (elapsed - attack)) / decay;
        // Maps the fall from 1 to 0 onto 1 to sustain: halfway down a linear decay to 0.6 gives
        // 0.5 x 0.4 + 0.6 = 0.8.
        return falling(decay_slope, x, rest, exp_base) * (1.0f - sustain) + sustain;
    }
    if (note_on > note_off) {
        return sustain;
    }
    if (release <= 0.0f) {
        return 0.0;
    }
    // A note from beat 4 to 4.25 with attack and decay of 0.5 each starts its release at beat 5.
    const float release_start =
        std::max(static_cast<float>(note_off), static_cast<float>(note_on) + attack + decay);
    const float gone = static_cast<float>(time) - release_start;
    if (gone >= release) {
        return 0.0;
    }
    const float x = gone / release;
    const float rest = (release - gone) / release;
    return falling(release_slope, x, rest, exp_base) * sustain;
}
