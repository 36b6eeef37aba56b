/*
 * Turns the XML of a Live set into NoteData in one pass from the root down: the tempo first, then
 * track by track, clip by clip and key by key. Each key's notes end up in one timeline of presses
 * and releases, which the clips of a track share and extend in turn. Lookups go through helpers
 * that throw on a missing element, so the parsing steps can use the references they get without
 * checks. An error leaves by exception and no partly filled NoteData reaches the caller.
 */
#include "util/music/notes/als_reader.h"

#include <cmath>
#include <string>

#include <tinyxml.h>

#include "util/data/data.h"
#include "util/log/log.h"
#include "util/music/notes/description_numbers.h"
#include "util/music/notes/music_load_error.h"
#include "util/xml/xml_nesting.h"

namespace {

// Passes of one looping clip; far beyond any arrangement, it keeps a damaged set from running
// for hours.
constexpr uint32_t kMaxLoopPasses = 1u << 16;

// Holds nothing but the path for messages; the data being filled is handed from method to method,
// which is why the parsing steps can be const.
class AlsReader {
public:
    explicit AlsReader(std::string_view path) : path_(path) {}

    std::unique_ptr<NoteData> read(std::span<const uint8_t> xml);

private:
    const TiXmlElement& child(const TiXmlElement& parent, const char* path) const;
    double number(const TiXmlElement& parent, const char* path) const;
    double attribute_number(const TiXmlElement& element, const char* name) const;
    void parse_als_tempo(NoteData& data, const TiXmlElement& mixer) const;
    void parse_als_midi_track(NoteData& data, const TiXmlElement& tracks) const;
    void read_clip(NoteTrack& track, const TiXmlElement& clip) const;

    std::string path_;
};

// The element at a "/"-separated path below `parent`; a missing one is refused.
const TiXmlElement& AlsReader::child(const TiXmlElement& parent, const char* path) const {
    const TiXmlElement* element = &parent;
    const std::string_view steps(path);
    size_t begin = 0;
    while (begin <= steps.size()) {
        // The last step has no slash after it, so npos is cut to the length. For
        // "DeviceChain/Mixer" the first round takes 0 to 11 and sets begin to 12; the second takes
        // 12 to 17 and sets begin to 18, past the size of 17, which ends the loop.
        const size_t end = std::min(steps.find('/', begin), steps.size());
        const std::string name(steps.substr(begin, end - begin));
        element = element->FirstChildElement(name.c_str());
        if (element == nullptr) {
            throw_load_error(__FILE__, __LINE__, "Could not find {} below {} in ALS file {}", path, parent.Value(), path_);
        }
        begin = end + 1;
    }
    return *element;
}

// The "Value" attribute of the element at `path` as a decimal number; 0 without the attribute.
double AlsReader::number(const TiXmlElement& parent, const char* path) const {
    // A missing element throws in child, whereas an element without the attribute gives 0. Callers
    // for whom 0 would be a wrong answer look at the attribute themselves.
    return attribute_number(child(parent, path), "Value");
}

// An attribute as a decimal number; 0 without the attribute.
double AlsReader::attribute_number(const TiXmlElement& element, const char* name) const {
    const char* text = element.Attribute(name);
    if (text == nullptr) {
        return 0.0;
    }
    const std::optional<double> value = scan_decimal(text);
    if (!value || std::fabs(*value) > kLargestNoteNumber) {
        throw_load_error(__FILE__, __LINE__, "{} '{}' of {} in ALS file {} is not a number in range", name, text,
                         element.Value(), path_);
    }
    return *value;
}

std::unique_ptr<NoteData> AlsReader::read(std::span<const uint8_t> xml) {
    auto data = std::make_unique<NoteData>();
    LogVerbose("  Parsing ALS from {}", path_);

    TiXmlDocument document;
    const int32_t nesting =
        parse_bounded_xml(document, std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size()));
    // Tested ahead of document.Error() so that a set nested too deeply is reported with its own
    // message and the refusal line.
    if (nesting > kMaxTextNesting) {
        throw_load_error(__FILE__, __LINE__, "Could not parse XML from {}. Error='{}'. Exiting.\n{}", path_,
                         kNestingErrorDescription, nesting_refusal_line(path_, nesting));
    }
    if (document.Error()) {
        throw_load_error(__FILE__, __LINE__, "Could not parse XML from {}. Error='{}'. Exiting.", path_, document.ErrorDesc());
    }
    const TiXmlElement* root = document.FirstChildElement("Ableton");
    if (root == nullptr) {
        throw_load_error(__FILE__, __LINE__, "Assert failed\nALS file {} has no root element \"Ableton\".", path_);
    }
    const TiXmlElement* live_set = root->FirstChildElement("LiveSet");
    if (live_set == nullptr) {
        throw_load_error(__FILE__, __LINE__, "Could not find LiveSet in ALS file {}", path_);
    }
    // The master track goes by either of two element names; the second is tried only when the
    // first is absent.
    const TiXmlElement* master = live_set->FirstChildElement("MasterTrack");
    if (master == nullptr) {
        master = live_set->FirstChildElement("MainTrack");
    }
    if (master == nullptr) {
        throw_load_error(__FILE__, __LINE__, "Could not find MasterTrack in ALS file {}", path_);
    }
    parse_als_tempo(*data, child(*master, "DeviceChain/Mixer"));
    parse_als_midi_track(*data, child(*live_set, "Tracks"));
    return data;
}

void AlsReader::parse_als_tempo(NoteData& data, const TiXmlElement& mixer) const {
    const TiXmlElement& manual = child(mixer, "Tempo/Manual");
    // Rounded to float before the test, so a positive number too small for a float becomes 0 and
    // is refused as well.
    const double bpm = static_cast<float>(number(mixer, "Tempo/Manual"));
    // A set without a tempo would stop the beat clock.
    if (manual.Attribute("Value") == nullptr || !(bpm > 0.0) || !std::isfinite(bpm)) {
        throw_load_error(__FILE__, __LINE__, "ALS file {} has no valid tempo (Tempo/Manual Value '{}')", path_,
                         manual.Attribute("Value") != nullptr ? manual.Attribute("Value") : "");
    }
    data.bpm = bpm;
    LogVerbose("  ..got bpm of {}", data.bpm);
}

// Appends one NoteTrack for each MidiTrack that has at least one press. Tracks without notes are
// dropped, so positions in data.tracks can differ from those in the set: if the second of three
// tracks is empty, the third gets index 1.
void AlsReader::parse_als_midi_track(NoteData& data, const TiXmlElement& tracks) const {
    for (const TiXmlElement* midi_track = tracks.FirstChildElement("MidiTrack"); midi_track != nullptr;
         midi_track = midi_track->NextSiblingElement("MidiTrack")) {
        NoteTrack track;
        const TiXmlElement& name = child(*midi_track, "Name/EffectiveName");
        // Checked before the assignment because a null pointer must not be assigned to a string.
        if (name.Attribute("Value") == nullptr) {
            throw_load_error(__FILE__, __LINE__, "A MidiTrack's EffectiveName has no Value in ALS file {}", path_);
        }
        track.name = name.Attribute("Value");
        const TiXmlElement& events = child(*midi_track, "DeviceChain/MainSequencer/ClipTimeable/ArrangerAutomation/Events");
        for (const TiXmlElement* clip = events.FirstChildElement("MidiClip"); clip != nullptr;
             clip = clip->NextSiblingElement("MidiClip")) {
            read_clip(track, *clip);
        }
        if (track.note_on_count > 0) {
            data.tracks.push_back(std::move(track));
        }
    }
    data.print_summary();
}

// Adds one clip's notes to the track, with times counted from the start of the arrangement. Calls
// for further clips of the track add to the events already there.
void AlsReader::read_clip(NoteTrack& track, const TiXmlElement& clip) const {
    const double start = number(clip, "CurrentStart");
    const double end = number(clip, "CurrentEnd");
    const char* loop_on = child(clip, "Loop/LoopOn").Attribute("Value");
    // Only the exact text "true" loops; a missing attribute or other text plays the clip once.
    const bool looping = loop_on != nullptr && std::string_view(loop_on) == "true";
    const float loop_length = static_cast<float>(number(clip, "Loop/LoopEnd") - number(clip, "Loop/LoopStart"));
    // A loop without length would never move the offset forward. The negated comparison also
    // catches NaN, and clips that don't loop may have a length of 0.
    if (looping && !(loop_length > 0.0f)) {
        throw_load_error(__FILE__, __LINE__, "Looping clip with loop length {} in ALS file {}", loop_length, path_);
    }
    const TiXmlElement& key_tracks = child(clip, "Notes/KeyTracks");
    for (const TiXmlElement* key_track = key_tracks.FirstChildElement("KeyTrack"); key_track != nullptr;
         key_track = key_track->NextSiblingElement("KeyTrack")) {
        const char* key_text = child(*key_track, "MidiKey").Attribute("Value");
        // A missing Value reads as key 0, while text that is no integer gives an empty optional
        // and is refused below.
        const std::optional<int32_t> key = key_text != nullptr ? scan_integer(key_text) : std::optional<int32_t>(0);
        if (!key || *key < 0 || *key > 127) {
            throw_load_error(__FILE__, __LINE__, "MidiKey '{}' out of range 0..127 in ALS file {}",
                             key_text != nullptr ? key_text : "", path_);
        }
        // Has to be asked before event_for_key, which supplies an event even for a key the track
        // did not have yet.
        const bool is_new = track.find_event(static_cast<uint8_t>(*key)) == nullptr;
        NoteEvent& event = track.event_for_key(static_cast<uint8_t>(*key));
        const TiXmlElement& notes = child(*key_track, "Notes");

        float offset = static_cast<float>(start);
        uint32_t passes = 0;
        // One round per pass of the loop. With start 8, end 16 and loop length 4 the offsets are
        // 8, 12 and 16; in the last pass a note at time 0 already lies at the end and is left out,
        // and the next offset, 20, stops the loop.
        while (true) {
            for (const TiXmlElement* note = notes.FirstChildElement("MidiNoteEvent"); note != nullptr;
                 note = note->NextSiblingElement("MidiNoteEvent")) {
                const double time = attribute_number(*note, "Time");
                const double duration = attribute_number(*note, "Duration");
                const double press = static_cast<double>(offset) + time;
                // The end itself is excluded. Leaving the pass here, instead of skipping one note,
                // relies on the notes being listed by rising Time.
                if (press >= end) {
                    break;
                }
                // A press before the piece's start, or a release before the press, would read as the
                // other kind of entry in the timeline.
                if (press < 0.0 || duration < 0.0) {
                    throw_load_error(__FILE__, __LINE__, "Note at {} lasting {} of key {} in ALS file {} is out of the piece",
                                     press, duration, *key, path_);
                }
                ++track.note_on_count;
                // A press is stored as its time and the release as its negated time: a press at 9
                // lasting 0.5 adds 9 and -9.5. The two entries are always added as a pair, and
                // note_on_count counts the press alone.
                event.timeline.times.push_back(static_cast<float>(press));
                event.timeline.times.push_back(-static_cast<float>(press + duration));
            }
            const float next = offset + loop_length;
            if (!looping || !(next <= end)) {
                break;
            }
            // A small length can vanish in float rounding: 16777216 plus 0.5 is 16777216 again,
            // and the offset would stand still. The counter bounds the rest, refusing a clip that
            // still has room after 65536 passes.
            if (!(next > offset) || ++passes >= kMaxLoopPasses) {
                throw_load_error(__FILE__, __LINE__, "Clip from {} to {} loops too often (every {} beats) in ALS file {}",
                                 start, end, loop_length, path_);
            }
            offset = next;
        }
        // Takes back the event created above if the clip gave it no notes, so that no key without
        // notes stays in the track. This needs the new event to be the last one, hence no other
        // event may be added in between.
        if (is_new && event.timeline.times.empty()) {
            track.events.pop_back();
        }
    }
}

}  // namespace

std::unique_ptr<NoteData> parse_als_text(std::span<const uint8_t> xml, std::string_view path) {
    return AlsReader(path).read(xml);
}

// The path serves twice, to open the file and to name the set in messages.
std::unique_ptr<NoteData> parse_als(const std::string& path) {
    return parse_als_text(DataFile::load_gzip(path, "rb", true), path);
}
