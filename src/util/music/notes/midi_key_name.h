// The note name and octave of a MIDI key: 60 is "C5", 61 "C#5", 0 "C0", 127 "G10".
#pragma once

#include <cstdint>
#include <string>

std::string midi_key_name(uint8_t key);
