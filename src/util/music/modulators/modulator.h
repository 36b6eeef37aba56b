// A modulator turns the timing of one note into a control value. Modulators hang on a note track
// (util/music/notes/note_data.h), which owns them; the note queries multiply the values of all
// modulators of a track per note.
//
// value() is called with times in beats: `note_on` is the start of the note's current or last
// hold (-1 when it never started before `time`), `note_off` the end of its last completed hold
// (-1 when there is none); the note is held exactly when note_on > note_off.
#pragma once

#include <cstdint>
#include <vector>

class Modulator {
public:
    static constexpr int32_t kTypeAdsr = 0;
    static constexpr int32_t kTypeLfo = 1;
    static constexpr int32_t kTypeArp = 2;

    virtual ~Modulator() = default;

    // The modulator's value for one note at `time`. `bpm` is the music tempo (no modulator needs it).
    virtual double value(float bpm, double time, double note_off, double note_on) const = 0;

    // MIDI controller whose value selects `period` through the range table; -1 for none.
    int32_t controller = -1;
    int32_t type = kTypeAdsr;
    // Scale given by the description; stored for the scenes, not applied by value().
    double intensity = 1.0;
    // Period in beats (LFO and arpeggiator).
    double period = 0.0;
    // The range table: controller values range_min[i]..range_max[i] select range_period[i] beats.
    std::vector<uint8_t> range_min;
    std::vector<uint8_t> range_max;
    std::vector<double> range_period;

protected:
    Modulator(int32_t modulator_type, int32_t controller_number, double period_beats);
    Modulator(const Modulator&) = default;
    Modulator& operator=(const Modulator&) = default;
};

// The period of a fraction of a whole note (4 beats): numerator x 4 / denominator beats, two thirds
// of that for a triplet, and 0 for a denominator of 0.
double note_fraction_period(int32_t numerator, int32_t denominator, bool triplet);
