// An arpeggiator gate: 1 while its note is held, 0 otherwise. The note queries then let only one
// of the held notes pass at a time, stepping through them every `period` beats.
#pragma once

#include "util/music/modulators/modulator.h"

class Arp final : public Modulator {
public:
    static constexpr int32_t kPatternUpDown = 0;
    static constexpr int32_t kPatternUp = 1;
    static constexpr int32_t kPatternDown = 2;

    Arp(int32_t pattern_type, int32_t octave_count, int32_t numerator, int32_t denominator, bool triplet);

    double value(float bpm, double time, double note_off, double note_on) const override;

    int32_t pattern;
    // Kept from the description; the gate does not use it.
    int32_t octaves;
};
