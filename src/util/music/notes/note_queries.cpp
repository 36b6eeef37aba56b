/*
 * Answers questions about tracks and computes the value of each note at a given beat. A value
 * query first updates the periods of controller-driven modulators, then reduces each key's
 * timeline to a state, multiplies the modulator values for it and collects the held notes.
 * Arpeggiators run last, because they need the full list of held notes and the latest change among
 * all of them. The periods are stored in the modulators, so these queries write to the note data.
 */
#include "util/music/notes/note_queries.h"

#include <algorithm>
#include <cmath>

#include "util/log/exit_msg.h"
#include "util/music/modulators/arp.h"
#include "util/music/notes/note_data.h"

namespace NoteQueries {

namespace {

// The 64-bit parameter takes both signed and unsigned track numbers without wrapping: -1 stays
// negative and a large unsigned number stays large, so both are caught.
size_t checked_index(const NoteData& notes, int64_t track) {
    if (track < 0 || static_cast<uint64_t>(track) >= notes.tracks.size()) {
        ExitMsg(__FILE__, __LINE__, "Track number out of bounds");
    }
    return static_cast<size_t>(track);
}

const NoteTrack& checked_track(const NoteData& notes, int64_t track) { return notes.tracks[checked_index(notes, track)]; }

}  // namespace

int32_t track_count(const NoteData* notes) {
    if (notes == nullptr) {
        ExitMsg(__FILE__, __LINE__, "Attempted to get number of tracks without a valid MIDI file loaded!");
    }
    return static_cast<int32_t>(notes->tracks.size());
}

int32_t note_count(const NoteData* notes, int32_t track) {
    if (notes == nullptr) {
        ExitMsg(__FILE__, __LINE__, "Attempted to get number of track notes without a valid MIDI file loaded!");
    }
    return static_cast<int32_t>(checked_track(*notes, track).events.size());
}

std::vector<uint8_t> track_keys(const NoteData* notes, int32_t track) {
    std::vector<uint8_t> keys;
    if (notes == nullptr) {
        return keys;
    }
    for (const NoteEvent& event : checked_track(*notes, track).events) {
        keys.push_back(event.key);
    }
    return keys;
}

std::string track_name(const NoteData* notes, int32_t track) {
    if (notes == nullptr) {
        ExitMsg(__FILE__, __LINE__, "No valid MIDI file loaded!");
    }
    return checked_track(*notes, track).name;
}

int32_t track_index(const NoteData* notes, const std::string& name) {
    if (notes == nullptr) {
        ExitMsg(__FILE__, __LINE__, "Attempted to get note lookup table without a valid MIDI file loaded!");
    }
    for (size_t index = 0; index < notes->tracks.size(); ++index) {
        if (notes->tracks[index].name == name) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

// Expects the entries in order of their absolute times, since the scan stops at the first one not
// yet passed. With presses at 1 and 2 and releases at 3 and 4, time 3.5 is still held since 1; at
// time 5 the hold has ended at 4.
NoteState note_state(const std::vector<double>& timeline, double time) {
    NoteState state;
    int64_t depth = 0;
    for (const double entry : timeline) {
        // The comparison is strict: a press or release exactly at the queried time does not count
        // yet.
        if (!(time > std::fabs(entry))) {
            break;
        }
        // The sign bit tells a release from a press, so that a release at beat 0 (-0.0) is one too.
        if (!std::signbit(entry)) {
            if (depth == 0) {
                state.note_on = entry;
                state.last_change = std::max(state.last_change, entry);
            }
            ++depth;
        } else {
            // The depth stops at 0, so a surplus release cannot cancel the next press.
            depth = std::max<int64_t>(depth - 1, 0);
            if (depth == 0) {
                state.note_off = -entry;
                state.last_change = std::max(state.last_change, -entry);
            }
        }
    }
    state.held = depth > 0;
    return state;
}

uint32_t arpeggio_index(double elapsed, double period, uint32_t held_count) {
    // A single note would make the cycle length below 0, and the remainder would divide by it.
    if (held_count < 2) {
        return 0;
    }
    // Steps are counted as a 64-bit integer of which the low 32 bits are kept; a step count that
    // no integer holds (a period of 0, a non-finite time) stays on the first note.
    const double steps = std::trunc(elapsed / period);
    uint32_t step = 0;
    // The bound lies just under the largest 64-bit integer; converting a double beyond that range
    // is undefined.
    if (std::isfinite(steps) && std::fabs(steps) < 9.2e18) {
        step = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(steps)));
    }
    // The end notes are not repeated at the turns, so four held notes give a cycle of 6 steps: 0,
    // 1, 2, 3, 2, 1. Step 5 is past the last note and maps to 6 - 5 = 1.
    const uint32_t cycle = 2 * held_count - 2;
    step %= cycle;
    return step < held_count ? step : cycle - step;
}

// Call this only for a controller of 0 or more: -1 becomes 255 under the mask and ends the
// program. The period is left unchanged when no value has been recorded by that time or when the
// value lies above every range.
void apply_controller(const NoteTrack& track, double time, Modulator& modulator) {
    const uint32_t index = static_cast<uint32_t>(modulator.controller) & 0xFF;
    if (index >= NoteTrack::kControllerCount) {
        ExitMsg(__FILE__, __LINE__, "Controller number out of bounds: {}", index);
    }
    const EventTimeline& timeline = track.controllers[index];
    size_t found = timeline.times.size();
    // Finds the last entry at or before the time. Unlike in a note's timeline, a change exactly at
    // the queried time already counts.
    for (size_t entry = 0; entry < timeline.times.size() && timeline.times[entry] <= time; ++entry) {
        found = entry;
    }
    if (found == timeline.times.size() || found >= timeline.values.size()) {
        return;
    }
    const uint8_t value = timeline.values[found];
    if (value > 127) {
        ExitMsg(__FILE__, __LINE__, "Value out of bounds: {}", value);
    }
    // The first range whose maximum reaches the value decides. With 0..63 and 64..127, a value of
    // 70 skips the first and takes the second; a value that falls in a gap below the chosen
    // minimum ends the program.
    for (size_t range = 0; range < modulator.range_max.size(); ++range) {
        if (modulator.range_max[range] >= value) {
            if (value < modulator.range_min[range]) {
                ExitMsg(__FILE__, __LINE__, "How did this happen?");
            }
            modulator.period = modulator.range_period[range];
            return;
        }
    }
}

void modulator_values_into(NoteData* notes, double bpm, uint32_t track_number, double time,
                           std::vector<float>& values) {
    values.clear();
    if (notes == nullptr) {
        return;
    }
    // The track is checked before the time, so a bad index ends the program even for a negative
    // time.
    NoteTrack& track = notes->tracks[checked_index(*notes, track_number)];
    values.assign(track.events.size(), 0.0f);
    if (time < 0.0) {
        return;
    }
    // A controller's value at `time` is the same for every note: its period is looked up once.
    if (!track.events.empty()) {
        for (const std::unique_ptr<Modulator>& modulator : track.modulators) {
            if (modulator->controller >= 0) {
                apply_controller(track, time, *modulator);
            }
        }
    }
    double last_change = -1.0;
    // Kept between calls (one render thread): a frame's queries reuse its storage.
    static thread_local std::vector<size_t> held;
    // Holds event indices in event order, so an arpeggio steps through the keys in the order they
    // first appeared in the track, not by pitch.
    held.clear();
    held.reserve(track.events.size());  // at the first query, not as more notes are held
    for (size_t index = 0; index < track.events.size(); ++index) {
        const NoteState state = note_state(track.events[index].timeline.times, time);
        last_change = std::max(last_change, state.last_change);
        if (state.held) {
            held.push_back(index);
        }
        if (track.modulators.empty()) {
            values[index] = state.held ? 1.0f : 0.0f;
            continue;
        }
        double product = 1.0;
        for (const std::unique_ptr<Modulator>& modulator : track.modulators) {
            // Silent notes are evaluated too, with the times of their last hold. Note the argument
            // order: the end of the hold comes before its start.
            product *= modulator->value(static_cast<float>(bpm), time, state.note_off, state.note_on);
        }
        values[index] = static_cast<float>(product);
    }
    for (const std::unique_ptr<Modulator>& modulator : track.modulators) {
        if (modulator->type != Modulator::kTypeArp) {
            continue;
        }
        const uint32_t held_count = static_cast<uint32_t>(held.size());
        // One past the last index matches no note, so with nothing held the loop below silences
        // the whole track, including notes whose product is still above 0 after their release.
        size_t passing = values.size();
        if (held_count == 1) {
            passing = held[0];
        } else if (held_count >= 2) {
            const auto* arp = dynamic_cast<const Arp*>(modulator.get());
            const int32_t pattern = arp != nullptr ? arp->pattern : Arp::kPatternUpDown;
            if (pattern != Arp::kPatternUpDown) {
                ExitMsg(__FILE__, __LINE__, "Unhandled arp pattern {}!", pattern);
            }
            // The steps are counted from the last change in any note of the track, so a new press
            // or a completed release restarts the pattern. If that was at beat 8, then at 9.25
            // with a period of 0.5 two full steps have passed, and of three held notes the third
            // sounds.
            passing = held[arpeggio_index(time - last_change, modulator->period, held_count)];
        }
        for (size_t index = 0; index < values.size(); ++index) {
            if (index != passing) {
                values[index] = 0.0f;
            }
        }
    }
}

std::vector<float> modulator_values(NoteData* notes, double bpm, uint32_t track_number, double time) {
    std::vector<float> values;
    modulator_values_into(notes, bpm, track_number, time, values);
    return values;
}

float modulator_max(NoteData* notes, double bpm, uint32_t track, double time) {
    if (notes == nullptr) {
        return 0.0f;
    }
    // Repeated here because the return for a negative time would otherwise skip the check made by
    // the value query.
    checked_index(*notes, track);
    if (time < 0.0) {
        return 0.0f;
    }
    float largest = 0.0f;
    // The buffer is kept per thread, so repeated calls reuse its storage; the value query clears
    // it before filling it.
    static thread_local std::vector<float> values;
    modulator_values_into(notes, bpm, track, time, values);
    for (const float value : values) {
        largest = std::max(largest, value);
    }
    return largest;
}

}  // namespace NoteQueries
