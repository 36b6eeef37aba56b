// What the scenes ask of the note data, per frame: the tracks, their keys, and per note the
// product of the track's modulator values at a time in beats.
//
// Each query takes the note data, or nullptr when the music has none; the music clock answers its
// own note queries through these. Misuse (no note data where one is needed, a track index out of
// range) ends the program through the fatal-error exit with the message the scenes' authors know.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Modulator;
struct NoteData;
struct NoteTrack;

namespace NoteQueries {

int32_t track_count(const NoteData* notes);
// Number of note events (distinct keys) of a track.
int32_t note_count(const NoteData* notes, int32_t track);
// The key of each note event of a track, in event order; empty without note data.
std::vector<uint8_t> track_keys(const NoteData* notes, int32_t track);
std::string track_name(const NoteData* notes, int32_t track);
// Index of the first track of that name; -1 when there is none.
int32_t track_index(const NoteData* notes, const std::string& name);

// One value per note event of the track, in event order: the product of the track's modulators
// (1 or 0 for held or silent notes when it has none), with an arpeggiator letting one held note
// pass at a time. All 0 for a negative time; empty without note data. A controller-driven
// modulator's period follows the controller's value at `time`.
std::vector<float> modulator_values(NoteData* notes, double bpm, uint32_t track, double time);
// The same into `values`, whose storage is reused: no allocation once it is large enough.
void modulator_values_into(NoteData* notes, double bpm, uint32_t track, double time, std::vector<float>& values);
// The largest of modulator_values, 0 when none is above 0, without note data or before beat 0.
float modulator_max(NoteData* notes, double bpm, uint32_t track, double time);

// Where a note stands at `time`: the start of its current or last hold (-1 before its first press),
// the end of its last completed hold (-1 when there is none), and whether it is held. Overlapping
// presses count as one hold.
struct NoteState {
    double note_on = -1.0;
    double note_off = -1.0;
    bool held = false;
    // Time of the last start or end of a hold before `time`; -1 when there was none.
    double last_change = -1.0;
};
NoteState note_state(const std::vector<double>& timeline, double time);

// The index of the held note that an up-and-down arpeggiator lets pass among `held_count` notes,
// `elapsed` beats after the set of sounding notes last changed.
uint32_t arpeggio_index(double elapsed, double period, uint32_t held_count);

// Sets a controller-driven modulator's period from the controller's value at `time`.
void apply_controller(const NoteTrack& track, double time, Modulator& modulator);

}  // namespace NoteQueries
