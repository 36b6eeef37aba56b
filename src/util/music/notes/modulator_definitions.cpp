/*
 * Turns the modulator definitions of a music description into modulators owned by the note tracks.
 * For each definition load_modulator_definitions finds the associated track, lets the reader for
 * an LFO, envelope or arp build the object, and then applies the optional intensity. The notes
 * must be loaded beforehand: tracks are looked up in them, and an LFO's ranges are checked against
 * the controller values they hold. The tempo must be known too, since envelope times are converted
 * to beats here.
 */
#include "util/music/notes/modulator_definitions.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

#include <tinyxml.h>

#include "util/log/log.h"
#include "util/music/modulators/adsr.h"
#include "util/music/modulators/arp.h"
#include "util/music/modulators/lfo.h"
#include "util/music/notes/description_elements.h"
#include "util/music/notes/description_numbers.h"
#include "util/music/notes/music_load_error.h"
#include "util/music/notes/note_data.h"

namespace {

std::string_view attribute_text(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    if (text == nullptr) {
        throw_load_error(__FILE__, __LINE__, "Missing attribute '{}' of <{}> in a modulator definition", name,
                         element.Value());
    }
    return text;
}

// An integer element; text that does not begin with a number keeps the default.
int32_t read_integer(const TiXmlElement& element, int32_t fallback) {
    // Blank text never reaches the fallback, because element_text refuses it. A number that does
    // not fit 32 bits does get the fallback.
    return scan_integer(element_text(element)).value_or(fallback);
}

float read_float(const TiXmlElement& element, float fallback) {
    const std::optional<double> value = scan_decimal(element_text(element));
    if (!value) {
        return fallback;
    }
    // Checked before the cast, because converting a double beyond the range of float is undefined;
    // the limit of 1e30 lies well inside that range.
    if (std::fabs(*value) > kLargestNoteNumber) {
        throw_load_error(__FILE__, __LINE__, "<{}> {} is out of range", element.Value(), element.GetText());
    }
    return static_cast<float>(*value);
}

// The result always holds a value, so callers may dereference it without a test. With the
// fallback, a triplet mark is not kept.
Denominator read_denominator(const TiXmlElement& element, int32_t fallback) {
    Denominator denominator = scan_denominator(element_text(element));
    if (!denominator.value) {
        denominator = {fallback, false};
    }
    return denominator;
}

// There is no default slope: a missing attribute is refused as well as an unknown word, and the
// words must match exactly.
int32_t read_slope(const TiXmlElement& element) {
    const std::string_view slope = attribute_text(element, "slope");
    if (slope == "linear") {
        return ADSR::kSlopeLinear;
    }
    if (slope == "exp") {
        return ADSR::kSlopeExp;
    }
    if (slope == "exp_inv") {
        return ADSR::kSlopeExpInv;
    }
    throw_load_error(__FILE__, __LINE__, "Unrecognized slope type: {}", slope);
}

// Units are checked but not converted, so a time given in "ms" is an error and is not scaled.
void require_unit(const TiXmlElement& element, std::string_view unit) {
    const std::string_view given = attribute_text(element, "unit");
    if (given != unit) {
        throw_load_error(__FILE__, __LINE__, "Unrecognized unit type: {}", given);
    }
}

// A time in seconds, in beats at the given tempo.
float envelope_time(const TiXmlElement& element, double bpm, int32_t& slope) {
    const float seconds = read_float(element, 1.0f);
    require_unit(element, "s");
    slope = read_slope(element);
    // Half a second at 120 beats per minute is 0.5 / 60 * 120 = 1 beat.
    const float minutes = seconds * (1.0f / 60.0f);
    return static_cast<float>(static_cast<double>(minutes) * bpm);
}

// The four stages are looked up before any is read, so a missing stage is reported ahead of a bad
// value in another. Sustain is a level and not a time: it has no slope, and 75 percent is passed
// on as 0.75.
std::unique_ptr<Modulator> read_envelope(const TiXmlElement& envelope, double bpm) {
    const TiXmlElement& attack = required_child(envelope, "attack");
    const TiXmlElement& decay = required_child(envelope, "decay");
    const TiXmlElement& sustain = required_child(envelope, "sustain");
    const TiXmlElement& release = required_child(envelope, "release");
    int32_t attack_slope = 0;
    int32_t decay_slope = 0;
    int32_t release_slope = 0;
    const float attack_beats = envelope_time(attack, bpm, attack_slope);
    const float decay_beats = envelope_time(decay, bpm, decay_slope);
    const float sustain_percent = read_float(sustain, 1.0f);
    require_unit(sustain, "percent");
    const float release_beats = envelope_time(release, bpm, release_slope);
    return std::make_unique<ADSR>(attack_beats, attack_slope, decay_beats, decay_slope, sustain_percent * 0.01f,
                                  release_beats, release_slope);
}

std::unique_ptr<Modulator> read_arp(const TiXmlElement& arp) {
    LogVerbose("Found our ARP!");
    const TiXmlElement& pattern_element = required_child(arp, "pattern");
    // Read without element_text, so that an empty pattern is reported as an unrecognized pattern.
    const char* pattern_text = pattern_element.GetText();
    const std::string_view pattern_name = pattern_text != nullptr ? pattern_text : "";
    int32_t pattern = 0;
    if (pattern_name == "updown") {
        pattern = Arp::kPatternUpDown;
    } else if (pattern_name == "up") {
        pattern = Arp::kPatternUp;
    } else if (pattern_name == "down") {
        pattern = Arp::kPatternDown;
    } else {
        throw_load_error(__FILE__, __LINE__, "Unrecognized arp pattern: {}", pattern_name);
    }
    const int32_t octaves = read_integer(required_child(arp, "octaves"), -1);
    const TiXmlElement& numerator = required_child(arp, "numerator");
    const TiXmlElement& denominator_element = required_child(arp, "denominator");
    const int32_t beats = read_integer(numerator, -1);
    // The -1 stands in for text without a readable number and goes to the Arp as it is.
    const Denominator denominator = read_denominator(denominator_element, -1);
    return std::make_unique<Arp>(pattern, octaves, beats, *denominator.value, denominator.triplet);
}

// Every value that the track's controller takes must select a range of the LFO's table.
void check_range_cover(const NoteTrack& track, const Modulator& lfo, const std::string& template_path) {
    // A negative controller cannot index the track's controllers, and there are no values to check
    // for it.
    if (lfo.controller < 0) {
        return;
    }
    const EventTimeline& timeline = track.controllers[static_cast<size_t>(lfo.controller)];
    for (size_t entry = 0; entry < timeline.values.size(); ++entry) {
        const uint8_t value = timeline.values[entry];
        bool covered = false;
        for (size_t range = 0; range < lfo.range_max.size(); ++range) {
            // The first range whose maximum reaches the value decides alone, so the ranges are
            // expected in ascending order. With 0..63 and 80..127, the value 70 passes over the
            // first, stops at the second and is refused because 70 is below 80.
            if (lfo.range_max[range] >= value) {
                covered = value >= lfo.range_min[range];
                break;
            }
        }
        if (!covered) {
            throw_load_error(__FILE__, __LINE__,
                             "Controller {} of track '{}' takes the value {} at beat {}, which no range of {} covers",
                             lfo.controller, track.name, value, timeline.times[entry], template_path);
        }
    }
}

// Appends the LFO to the track itself, unlike the other two readers, which return their object to
// the caller.
void read_lfo(const TiXmlElement& lfo_element, const std::string& folder, NoteTrack& track,
              const TemplateLoader& load_template) {
    const TiXmlElement& wave_element = required_child(lfo_element, "wave");
    const char* wave_text = wave_element.GetText();
    const std::string_view wave_name = wave_text != nullptr ? wave_text : "";
    int32_t wave = 0;
    if (wave_name == "sine") {
        wave = LFO::kWaveSine;
    } else if (wave_name == "saw") {
        wave = LFO::kWaveSaw;
    } else {
        throw_load_error(__FILE__, __LINE__, "Unrecognized LFO wave type: {}", wave_name);
    }
    const TiXmlElement& tempo = required_child(lfo_element, "tempo");
    const TiXmlElement& numerator = required_child(tempo, "numerator");
    const TiXmlElement& denominator_element = required_child(tempo, "denominator");
    const int32_t beats = read_integer(numerator, -1);
    const Denominator denominator = read_denominator(denominator_element, -1);
    const TiXmlElement& controller = required_child(tempo, "controller");
    const int32_t cc = read_integer(required_child(controller, "cc"), -1);
    // Keeps the number usable as an index into the track's controllers. Negative numbers pass,
    // including the -1 of unreadable text, and check_range_cover skips a negative controller.
    if (cc > 127) {
        throw_load_error(__FILE__, __LINE__, "LFO controller {} is out of range 0..127", cc);
    }

    // The track owns the LFO from here on; the reference is for the template loader and the range
    // check.
    Modulator& lfo = *track.modulators.emplace_back(
        std::make_unique<LFO>(wave, cc, beats, *denominator.value, denominator.triplet));
    const TiXmlElement& template_element = required_child(controller, "template");
    // The two parts are simply joined, so the folder has to end with its separator.
    const std::string template_path = folder + std::string(attribute_text(template_element, "file"));
    // Must run before check_range_cover, which reads the ranges of this LFO.
    load_template(template_path, lfo);
    check_range_cover(track, lfo, template_path);
}

// Without an intensity element the modulator keeps the value it was built with; text that is not a
// number sets 0.
void apply_intensity(const TiXmlElement& definition, Modulator& modulator) {
    const TiXmlElement* intensity = definition.FirstChildElement("intensity");
    if (intensity == nullptr) {
        return;
    }
    const char* unit = intensity->Attribute("unit");
    if (unit == nullptr || std::string_view(unit) != "float") {
        throw_load_error(__FILE__, __LINE__, "Unexpected intensity unit: ");
    }
    modulator.intensity = read_float(*intensity, 0.0f);
}

}  // namespace

// An empty list of definitions, with first null, adds nothing and just logs the tracks.
void load_modulator_definitions(const TiXmlElement* first, const std::string& folder, double bpm, NoteData& notes,
                                const TemplateLoader& load_template) {
    for (const TiXmlElement* definition = first; definition != nullptr; definition = definition->NextSiblingElement()) {
        const char* name = definition->Attribute("name");
        const char* association = definition->Attribute("association");
        if (association == nullptr) {
            // The name serves messages only and may be missing; the empty string replaces a null
            // pointer, which must not be formatted as text.
            throw_load_error(__FILE__, __LINE__, "Modulator {} has no association", name != nullptr ? name : "");
        }
        NoteTrack* track = notes.find_track(association);
        if (track == nullptr) {
            throw_load_error(__FILE__, __LINE__, "Could not find track {} for modulator {}", association,
                             name != nullptr ? name : "");
        }
        LogVerbose("   found modulator '{}' for track '{}'", name != nullptr ? name : "", association);

        const size_t count_before = track->modulators.size();
        // If a definition has several of these children, the LFO goes before the envelope and the
        // envelope before the arp; the rest are ignored.
        if (const TiXmlElement* lfo = definition->FirstChildElement("lfo")) {
            read_lfo(*lfo, folder, *track, load_template);
        } else if (const TiXmlElement* envelope = definition->FirstChildElement("envelope")) {
            track->modulators.push_back(read_envelope(*envelope, bpm));
        } else if (const TiXmlElement* arp = definition->FirstChildElement("arp")) {
            track->modulators.push_back(read_arp(*arp));
        } else {
            LogVerbose("..ouch, unrecognized modulator type");
            // An unknown kind is logged and skipped along with its intensity, whereas a missing
            // association or track ends the load.
            continue;
        }
        // The new modulator is the last in the list, so back() is the one this definition made.
        if (track->modulators.size() > count_before) {
            apply_intensity(*definition, *track->modulators.back());
        }
    }
    for (const NoteTrack& track : notes.tracks) {
        LogVerbose("   track '{}' has {} modulators", track.name, track.modulators.size());
    }
}
