// The note data of a music description: per track, when each key was pressed and released, how
// the MIDI controllers changed, and the modulators that turn those notes into control values.
//
// All times are in beats (quarter notes) from the start of the piece. In a key's timeline a press
// at t is stored as t and a release as -t, so the sign tells them apart. Filled by the MIDI reader
// (midi_reader.h) or the Live-set reader (als_reader.h); read through the note queries
// (note_queries.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/music/modulators/modulator.h"

struct EventTimeline {
    std::vector<double> times;
    // One value per time where the reader records values (velocities, controller values).
    std::vector<uint8_t> values;
};

struct NoteEvent {
    uint8_t key = 0;
    std::string name;  // midi_key_name(key)
    EventTimeline timeline;
};

struct NoteTrack {
    static constexpr size_t kControllerCount = 128;

    std::string name;
    uint32_t note_on_count = 0;
    // One entry per distinct key, in order of the key's first appearance.
    std::vector<NoteEvent> events;
    // Indexed by controller number (MIDI only; volume and pan, 7 and 10, are not recorded).
    std::array<EventTimeline, kControllerCount> controllers;
    std::vector<std::unique_ptr<Modulator>> modulators;

    // The note event of a key, or nullptr.
    NoteEvent* find_event(uint8_t key);
    // The note event of a key, appended with an empty timeline when the key is new.
    NoteEvent& event_for_key(uint8_t key);
};

struct NoteData {
    // Tracks that hold at least one note, in file order.
    std::vector<NoteTrack> tracks;
    double bpm = 120.0;
    // MIDI only, kept from the file; no query reads them.
    std::string copyright;
    std::string text;
    std::array<uint8_t, 4> time_signature = {4, 4, 24, 8};
    int8_t key_signature = 0;
    bool key_signature_minor = false;

    // The first track of that name, or nullptr.
    NoteTrack* find_track(const std::string& name);

    // Verbose summary of the tracks: their keys and key ranges.
    void print_summary() const;
};
