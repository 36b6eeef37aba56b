// The modulator definitions of a music description: every child element of the root is one
// definition, attached to the note track named by its "association" attribute.
//
//   <modulator name="pad" association="Pads">
//     <envelope>
//       <attack unit="s" slope="exp">0.5</attack> <decay unit="s" slope="linear">0.5</decay>
//       <sustain unit="percent">50</sustain> <release unit="s" slope="exp_inv">1</release>
//     </envelope>
//     <intensity unit="float">0.8</intensity>
//   </modulator>
//
// A definition holds an "lfo" (wave "sine" or "saw", a tempo of numerator / denominator whole
// notes, a controller "cc" and a range "template" file), an "envelope" (times in seconds, turned
// into beats at the music's tempo) or an "arp" (pattern "updown", "up" or "down", octaves, a
// numerator and denominator). Refusals are MusicLoadError.
#pragma once

#include <functional>
#include <string>

class Modulator;
class TiXmlElement;
struct NoteData;

// Fills a modulator's range table from the template file at a path (folder included).
using TemplateLoader = std::function<void(const std::string& path, Modulator& modulator)>;

// Reads `first` and each following sibling element as a definition. `bpm` is the music's final
// tempo. An LFO's controller values recorded in its track must all fall in its template's ranges.
void load_modulator_definitions(const TiXmlElement* first, const std::string& folder, double bpm, NoteData& notes,
                                const TemplateLoader& load_template);
