/*
 * Opens a gate while a note is held; the strict comparison keeps it shut for a note that never
 * started, whose two times are both -1.
 */
#include "util/music/modulators/arp.h"

#include "util/log/log.h"

Arp::Arp(int32_t pattern_type, int32_t octave_count, int32_t numerator, int32_t denominator, bool triplet)
    : Modulator(kTypeArp, -1, note_fraction_period(numerator, denominator, triplet)),
      pattern(pattern_type),
      octaves(octave_count) {
    LogVerbose("  ..added new Arp: pattern {}, octaves {}, period {:.3f}", pattern, octaves, period);
}

double Arp::value(float /*bpm*/, double /*time*/, double note_off, double note_on) const {
    return note_off < note_on ? 1.0 : 0.0;
}
