// The Standard MIDI file reader: per track the presses and releases of every key, the controller
// values over time and the track's name, and the piece's tempo (120 without a tempo event).
//
// Formats 0, 1 and 2 are read alike; all channels of a track chunk go into one note track, and a
// chunk without notes adds no track. Times are in beats (pulses / division), played at one tempo:
// a file whose tempo events disagree is refused, since there is no tempo map. The reader takes a subset of the format: system-exclusive data, SMPTE timing and the
// rarer meta events are refused. Every refusal, and every file shorter than its own counts and
// lengths say, is a MusicLoadError with a clear message; nothing is read outside the bytes given.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "util/music/notes/note_data.h"

// `name` is the file's name for messages.
std::unique_ptr<NoteData> parse_midi(std::span<const uint8_t> bytes, std::string_view name);

// Reads a MIDI file through the data-file layer.
std::unique_ptr<NoteData> load_midi(const std::string& path);

// Beats per minute of a set-tempo value (microseconds per quarter note), rounded to two decimals.
double midi_tempo_bpm(uint32_t microseconds_per_quarter);
