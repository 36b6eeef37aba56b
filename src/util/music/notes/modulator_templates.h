// The modulator template file: maps ranges of a MIDI controller's value to LFO periods.
//
//   <unit><template>
//     <range><min>0</min><max>63</max><value><numerator>1</numerator><denominator>8t</denominator></value></range>
//     ...
//   </template></unit>
//
// Each range is min..max (0..255) and a period of numerator / denominator whole notes (4 beats each),
// two thirds of that for a triplet denominator ("8t"). Ranges are appended in file order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class Modulator;

// Appends the ranges of the template held in `text` (which may end with a terminating zero) to the
// modulator's range table; `path` names the file in messages. Refusals are MusicLoadError.
void append_template_ranges(std::span<const uint8_t> text, const std::string& path, Modulator& modulator);

// Reads a template file through the data-file layer and appends its ranges.
void load_template_file(const std::string& path, Modulator& modulator);
