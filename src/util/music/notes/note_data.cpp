/*
 * Finds or creates the entries that hold a piece's notes and logs what was gathered. Lookups are
 * linear and return the first match, and an event is created on the first request for its key, so
 * a track holds one event per key.
 */
#include "util/music/notes/note_data.h"

#include <algorithm>

#include "util/log/log.h"
#include "util/music/notes/midi_key_name.h"

NoteEvent* NoteTrack::find_event(uint8_t key) {
    const auto found = std::find_if(events.begin(), events.end(), [key](const NoteEvent& event) { return event.key == key; });
    return found == events.end() ? nullptr : &*found;
}

NoteEvent& NoteTrack::event_for_key(uint8_t key) {
    if (NoteEvent* event = find_event(key)) {
        return *event;
    }
    // Appending can move the whole vector, so references and pointers to events obtained earlier
    // must not be used after a new key is added.
    NoteEvent& event = events.emplace_back();
    event.key = key;
    event.name = midi_key_name(key);
    return event;
}

NoteTrack* NoteData::find_track(const std::string& name) {
    const auto found = std::find_if(tracks.begin(), tracks.end(), [&name](const NoteTrack& track) { return track.name == name; });
    return found == tracks.end() ? nullptr : &*found;
}

void NoteData::print_summary() const {
    LogVerbose("  A total of {} tracks were added:", tracks.size());
    for (const NoteTrack& track : tracks) {
        // The bounds start inverted so that the first key replaces them; a track without events
        // would print 127 to 0.
        uint8_t lowest = 127;
        uint8_t highest = 0;
        std::string keys;
        for (const NoteEvent& event : track.events) {
            lowest = std::min(lowest, event.key);
            highest = std::max(highest, event.key);
            keys += ' ';
            keys += event.name;
        }
        LogVerbose("    '{}': {} notes ({}), range {} ({}) to {} ({})", track.name, track.events.size(), keys, lowest,
                   midi_key_name(lowest), highest, midi_key_name(highest));
    }
}
