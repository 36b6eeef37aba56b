/*
 * Checks the queries that turn stored note timelines into per-key values at a given beat, using
 * note data built by hand. A timeline holds beats, where a positive number is a press and a
 * negative one a release at its absolute value. modulator_values gives one number per key of a
 * track, the product of the track's modulators for a held key, and modulator_max gives the largest
 * of them. Asking for values is not free of effects: it also stores the period that a controller
 * selects in the LFO. Misuse ends the process, so those tests run as death tests.
 */
#include "util/music/notes/note_queries.h"

#include <functional>

#include <gtest/gtest.h>

#include "util/music/modulators/adsr.h"
#include "util/music/modulators/arp.h"
#include "util/music/modulators/lfo.h"
#include "util/music/notes/midi_key_name.h"
#include "util/music/notes/note_data.h"

namespace {

using NoteQueries::modulator_max;
using NoteQueries::modulator_values;
using NoteQueries::note_state;

constexpr double kBpm = 120.0;

// The octave is the key divided by 12 and the note is the remainder: 60 is 5 * 12 + 0, so C5. Key
// 255 is 21 * 12 + 3, so D#21, which shows that values above the MIDI limit of 127 are still
// named.
TEST(MidiKeyName, NamesNoteAndOctave) {
    struct Case {
        uint8_t key;
        const char* name;
    };
    for (const Case& c : {Case{60, "C5"}, Case{61, "C#5"}, Case{11, "B0"}, Case{0, "C0"}, Case{127, "G10"},
                          Case{70, "A#5"}, Case{255, "D#21"}}) {
        // Without the conversion to int the key would be printed as a character.
        EXPECT_EQ(midi_key_name(c.key), c.name) << int{c.key};
    }
}

TEST(NoteState, PressesAndReleasesBeforeTheTime) {
    const std::vector<double> timeline = {4.0, -5.0, 6.0, -7.0};
    struct Case {
        double time;
        double note_on;
        double note_off;
        bool held;
    };
    for (const Case& c : {Case{3.0, -1.0, -1.0, false}, Case{4.0, -1.0, -1.0, false}, Case{4.5, 4.0, -1.0, true},
                          Case{5.0, 4.0, -1.0, true}, Case{5.5, 4.0, 5.0, false}, Case{6.5, 6.0, 5.0, true},
                          Case{8.0, 6.0, 7.0, false}}) {
        const NoteQueries::NoteState state = note_state(timeline, c.time);
        EXPECT_EQ(state.note_on, c.note_on) << c.time;
        EXPECT_EQ(state.note_off, c.note_off) << c.time;
        EXPECT_EQ(state.held, c.held) << c.time;
    }
}

TEST(NoteState, OverlappingPressesAreOneHold) {
    // Live sets store notes in file order: 0..8 and 2..6 overlap, the second inside the first.
    const std::vector<double> timeline = {0.0, -8.0, 2.0, -6.0};
    // The press at 2 falls inside the hold that began at 0, so the start of the hold stays 0 and
    // an envelope would not begin again.
    EXPECT_TRUE(note_state(timeline, 3.0).held);
    EXPECT_EQ(note_state(timeline, 3.0).note_on, 0.0);
    // Walked in stored order, the release at 8 ends the first hold once it is past.
    EXPECT_TRUE(note_state(timeline, 9.0).held == false);
    // A press that follows an unreleased press is part of the same hold.
    const std::vector<double> stacked = {0.0, 2.0, -4.0, -6.0};
    // Two presses and one release, at 4, leave one press open at beat 5. The hold ends only with
    // the second release, at 6, which is then both the last release and the last change.
    EXPECT_TRUE(note_state(stacked, 5.0).held);
    EXPECT_EQ(note_state(stacked, 5.0).note_on, 0.0);
    EXPECT_FALSE(note_state(stacked, 6.5).held);
    EXPECT_EQ(note_state(stacked, 6.5).note_off, 6.0);
    EXPECT_EQ(note_state(stacked, 6.5).last_change, 6.0);
}

TEST(NoteState, ReleaseAtBeatZeroEndsTheNote) {
    // A note pressed and released at beat 0 is stored as 0 and -0: the release must count.
    const std::vector<double> timeline = {0.0, -0.0};
    // Since -0.0 < 0 is false, an ordinary comparison would take this release for a second press
    // and the note would sound forever. Only the sign bit tells the two apart.
    EXPECT_FALSE(note_state(timeline, 1.0).held);
    EXPECT_FALSE(note_state(timeline, 100.0).held);
}

// A track of three keys pressed at beat 8 and released at 12, and one key pressed only at 20.
NoteData three_note_chord() {
    // Results have one entry per key, in the order 60, 64, 67, 72. The last entry therefore
    // belongs to the key that is silent during the chord.
    NoteData data;
    NoteTrack& track = data.tracks.emplace_back();
    track.name = "Chord";
    for (const uint8_t key : {60, 64, 67}) {
        NoteEvent& event = track.event_for_key(key);
        event.timeline.times = {8.0, -12.0};
    }
    track.event_for_key(72).timeline.times = {20.0, -21.0};
    return data;
}

// A null pointer gives an empty or zero result even with track 5, so it is checked before the
// track number. With note data present, a track out of range is fatal instead.
TEST(ModulatorValues, WithoutModulatorsHeldNotesAreOne) {
    NoteData data = three_note_chord();
    EXPECT_EQ(modulator_values(&data, kBpm, 0, 10.0), (std::vector<float>{1, 1, 1, 0}));
    EXPECT_EQ(modulator_values(&data, kBpm, 0, 8.0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(modulator_values(&data, kBpm, 0, -1.0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(modulator_max(&data, kBpm, 0, 10.0), 1.0f);
    EXPECT_EQ(modulator_max(&data, kBpm, 0, 13.0), 0.0f);
    EXPECT_EQ(modulator_max(&data, kBpm, 0, -2.0), 0.0f);
    EXPECT_TRUE(modulator_values(nullptr, kBpm, 0, 10.0).empty());
    EXPECT_EQ(modulator_max(nullptr, kBpm, 5, 10.0), 0.0f);
}

// At beat 11 the notes are 3 beats old. Attack and decay take 1 beat each, so the envelope rests
// at 0.5. The saw yields the beats into its period, here 3, and 0.5 * 3 = 1.5, so values are not
// limited to 1.
TEST(ModulatorValues, MultipliesTheTracksModulators) {
    NoteData data = three_note_chord();
    NoteTrack& track = data.tracks[0];
    track.modulators.push_back(
        std::make_unique<ADSR>(1.0f, ADSR::kSlopeLinear, 1.0f, ADSR::kSlopeLinear, 0.5f, 2.0f, ADSR::kSlopeLinear));
    track.modulators.push_back(std::make_unique<LFO>(LFO::kWaveSaw, -1, 1, 1, false));  // 4 beats
    const std::vector<float> values = modulator_values(&data, kBpm, 0, 11.0);
    // Envelope at sustain 0.5, saw at 3 beats into its period.
    EXPECT_NEAR(values[0], 1.5f, 1e-6);
    EXPECT_EQ(values[3], 0.0f);
    EXPECT_NEAR(modulator_max(&data, kBpm, 0, 11.0), 1.5f, 1e-6);
}

// Steps of 0.25 beats counted from the press at 8 walk the held notes as 0, 1, 2, 1 and then
// repeat, without playing the ends twice. For example 8.8 is 0.8 beats in, which is step 3 and so
// note 1, and 9.05 is step 4 and back at note 0.
TEST(ModulatorValues, ArpeggiatorWalksUpAndDownTheHeldNotes) {
    NoteData data = three_note_chord();
    data.tracks[0].modulators.push_back(std::make_unique<Arp>(Arp::kPatternUpDown, 1, 1, 16, false));  // 0.25 beats
    struct Case {
        double time;
        size_t passing;
    };
    for (const Case& c : {Case{8.1, 0}, Case{8.3, 1}, Case{8.55, 2}, Case{8.8, 1}, Case{9.05, 0}, Case{9.3, 1}}) {
        std::vector<float> expected(4, 0.0f);
        expected[c.passing] = 1.0f;
        EXPECT_EQ(modulator_values(&data, kBpm, 0, c.time), expected) << c.time;
    }
    // One held note passes; none: all silent.
    EXPECT_EQ(modulator_values(&data, kBpm, 0, 20.5), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(modulator_values(&data, kBpm, 0, 15.0), (std::vector<float>{0, 0, 0, 0}));
}

// A denominator of 0 gives no usable step length, and the first held note passes.
TEST(ModulatorValues, ArpeggiatorWithoutPeriodStaysOnTheFirstNote) {
    NoteData data = three_note_chord();
    data.tracks[0].modulators.push_back(std::make_unique<Arp>(Arp::kPatternUpDown, 1, 1, 0, false));
    EXPECT_EQ(modulator_values(&data, kBpm, 0, 9.0), (std::vector<float>{1, 0, 0, 0}));
    // The quotient of these two numbers overflows to infinity, and converting that to an integer
    // would be undefined, so index 0 is expected.
    EXPECT_EQ(NoteQueries::arpeggio_index(1e300, 1e-300, 3), 0u);
}

TEST(ModulatorValues, ControllerSelectsTheLfoPeriodFromItsRanges) {
    NoteData data = three_note_chord();
    NoteTrack& track = data.tracks[0];
    // The value is 10 from beat 0, 40 from beat 9 and 32 from beat 10. A change counts at its own
    // beat, unlike a press: asking at exactly 9.0 already selects the second range.
    track.controllers[74].times = {0.0, 9.0, 10.0};
    track.controllers[74].values = {10, 40, 32};
    auto lfo = std::make_unique<LFO>(LFO::kWaveSaw, 74, 1, 4, false);
    lfo->range_min = {0, 32};
    lfo->range_max = {31, 63};
    lfo->range_period = {2.0, 8.0};
    // The track owns the LFO. The reference lets the test read the period that each query writes
    // into it.
    Modulator& modulator = *track.modulators.emplace_back(std::move(lfo));
    modulator_values(&data, kBpm, 0, 8.5);
    EXPECT_EQ(modulator.period, 2.0);
    modulator_values(&data, kBpm, 0, 9.0);
    EXPECT_EQ(modulator.period, 8.0);
    EXPECT_NEAR(modulator_values(&data, kBpm, 0, 11.0)[0], 3.0f, 1e-6);  // value 32 selects the second range
    EXPECT_EQ(modulator.period, 8.0);
}

// Track names are matched by case, and an unknown name gives -1. Asking a null pointer for keys
// gives an empty list, while the count, name and index queries treat null as fatal.
TEST(NoteQueries, TracksKeysAndNames) {
    NoteData data = three_note_chord();
    data.tracks.emplace_back().name = "Bass";
    EXPECT_EQ(NoteQueries::track_count(&data), 2);
    EXPECT_EQ(NoteQueries::track_index(&data, "Bass"), 1);
    EXPECT_EQ(NoteQueries::track_index(&data, "bass"), -1);
    EXPECT_EQ(NoteQueries::track_name(&data, 0), "Chord");
    EXPECT_EQ(NoteQueries::note_count(&data, 0), 4);
    EXPECT_EQ(NoteQueries::track_keys(&data, 0), (std::vector<uint8_t>{60, 64, 67, 72}));
    EXPECT_TRUE(NoteQueries::track_keys(nullptr, 0).empty());
}

TEST(NoteQueriesDeathTest, MisuseIsFatal) {
    NoteData data = three_note_chord();
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // The data has one track, so 1 is the first invalid number. The last case asks at a negative
    // time, which would give 0 for a valid track, and shows that the track is checked first.
    const std::vector<Case> cases = {
        {[] { NoteQueries::track_count(nullptr); }, "Attempted to get number of tracks without a valid MIDI file loaded!"},
        {[] { NoteQueries::note_count(nullptr, 0); },
         "Attempted to get number of track notes without a valid MIDI file loaded!"},
        {[] { NoteQueries::track_name(nullptr, 0); }, "No valid MIDI file loaded!"},
        {[] { NoteQueries::track_index(nullptr, "x"); },
         "Attempted to get note lookup table without a valid MIDI file loaded!"},
        {[&] { NoteQueries::track_keys(&data, 1); }, "Track number out of bounds"},
        {[&] { NoteQueries::track_name(&data, 3); }, "Track number out of bounds"},
        {[&] { modulator_values(&data, kBpm, 1, 1.0); }, "Track number out of bounds"},
        {[&] { modulator_max(&data, kBpm, 1, -1.0); }, "Track number out of bounds"},
    };
    for (const Case& c : cases) {
        // The call runs in a child process that must exit with code 1, and the message is matched
        // against what it wrote to the error stream.
        EXPECT_EXIT(c.call(), testing::ExitedWithCode(1), c.message);
    }
}

TEST(NoteQueriesDeathTest, UpArpeggioWithTwoHeldNotesIsFatal) {
    NoteData data = three_note_chord();
    data.tracks[0].modulators.push_back(std::make_unique<Arp>(Arp::kPatternUp, 1, 1, 16, false));
    // With only key 72 held, the up pattern passes that note as usual. At beat 9 three keys are
    // held, and the query ends the process with the number of the pattern in its message.
    EXPECT_EQ(modulator_values(&data, kBpm, 0, 20.5), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EXIT(modulator_values(&data, kBpm, 0, 9.0), testing::ExitedWithCode(1), "Unhandled arp pattern 1!");
}

}  // namespace
