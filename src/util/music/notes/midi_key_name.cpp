/*
 * Splits a key number into note and octave by dividing by 12: 70 leaves 10 (A#) in octave 5.
 */
#include "util/music/notes/midi_key_name.h"

#include <array>

#include <fmt/core.h>

std::string midi_key_name(uint8_t key) {
    static constexpr std::array<const char*, 12> kNotes = {"C", "C#", "D", "D#", "E", "F",
                                                           "F#", "G", "G#", "A", "A#", "B"};
    return fmt::format("{}{}", kNotes[key % 12], key / 12);
}
