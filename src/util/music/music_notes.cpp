// The note data of the music clock and the note queries that scenes ask of it every frame.
#include "util/log/exit_msg.h"
#include "util/music/music.h"
#include "util/music/notes/als_reader.h"
#include "util/music/notes/midi_reader.h"
#include "util/music/notes/music_load_error.h"
#include "util/music/notes/note_data.h"

// Replaces the whole note data and takes the file's tempo along. load_xml calls this before it
// applies the description's multiplier, since the assignment to bpm here would overwrite a tempo
// already multiplied.
void Music::load_midi_notes(const std::string& path) {
    if (dummy) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    notes = exit_on_load_error([&] { return load_midi(path); });
    bpm = notes->bpm;
}

// Works as load_midi_notes does, but for a Live set: a refused set ends the program in
// exit_on_load_error, so notes can be dereferenced for the tempo right after.
void Music::load_als_notes(const std::string& path) {
    if (dummy) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    notes = exit_on_load_error([&] { return parse_als(path); });
    bpm = notes->bpm;
}

int32_t Music::track_count() const { return NoteQueries::track_count(notes.get()); }

int32_t Music::note_count(int32_t track) const { return NoteQueries::note_count(notes.get(), track); }

std::vector<uint8_t> Music::track_keys(int32_t track) const { return NoteQueries::track_keys(notes.get(), track); }

// The clock's own bpm goes along, not notes->bpm, so a description's multiplier counts in the
// query too.
std::vector<float> Music::modulator_values(uint32_t track, double time) {
    return NoteQueries::modulator_values(notes.get(), bpm, track, time);
}

void Music::modulator_values_into(uint32_t track, double time, std::vector<float>& values) {
    NoteQueries::modulator_values_into(notes.get(), bpm, track, time, values);
}

float Music::modulator_max(uint32_t track, double time) {
    return NoteQueries::modulator_max(notes.get(), bpm, track, time);
}
