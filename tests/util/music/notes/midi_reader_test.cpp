/*
 * Exercises the MIDI reader with fixture files and with small files built byte by byte, then with
 * truncated and damaged ones. midi_file wraps raw event bytes in a header and one track chunk, so
 * each test spells out just the events it is about, and midi_load_error turns a refusal into its
 * message. Expected note times are beats, with the start as it is and the end negated, and the
 * values beside them hold the velocity, 0 for a release. Some tests patch header bytes by position
 * and therefore depend on the layout midi_file writes.
 */
#include "util/music/notes/midi_reader.h"

#include <gtest/gtest.h>

#include "fixture_files.h"
#include "util/music/notes/music_load_error.h"

namespace {

// A format 0 file of one track chunk holding `events`, with the given division.
std::vector<uint8_t> midi_file(const std::vector<uint8_t>& events, uint16_t division = 96) {
    // Numbers in MIDI files are big-endian. The header takes 14 bytes, with the track count in
    // bytes 10 and 11, and the chunk's tag and length take 8 more, so the first event byte lies at
    // offset 22. The offsets in the expected messages count from there.
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                                 static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)};
    // The length matches the events given, so damage in a test lies in the events themselves
    // unless the test patches the header afterwards.
    const uint32_t length = static_cast<uint32_t>(events.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                             static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    file.insert(file.end(), events.begin(), events.end());
    return file;
}

std::string midi_load_error(const std::vector<uint8_t>& bytes) {
    try {
        parse_midi(bytes, "test.mid");
    } catch (const MusicLoadError& error) {
        // The error also carries the source position that raised it; these checks make sure it
        // points into the reader. They run for each refusal that passes through here.
        EXPECT_NE(error.line(), 0);
        EXPECT_NE(error.file().find("midi_reader"), std::string::npos);
        return error.what();
    }
    return "(loaded)";
}

TEST(MidiReader, ReadsTracksNotesAndControllersOfARealFile) {
    const std::unique_ptr<NoteData> data = parse_midi(read_fixture("song.mid"), "fixtures/song.mid");
    EXPECT_EQ(data->bpm, 120.0);
    EXPECT_EQ(data->copyright, "(c) the demo group");
    EXPECT_EQ(data->text, "made for the note tests");
    EXPECT_EQ(data->time_signature, (std::array<uint8_t, 4>{3, 8, 24, 8}));
    EXPECT_EQ(data->key_signature, 0);
    // No sharps or flats together with the minor flag means A minor.
    EXPECT_TRUE(data->key_signature_minor);

    // The tempo track and the controller-only track add no track.
    ASSERT_EQ(data->tracks.size(), 2u);
    const NoteTrack& bass = data->tracks[0];
    EXPECT_EQ(bass.name, "Bass");
    // Counts the presses that were kept: two of key 36 and one of key 40, whose repeated press is
    // not counted again.
    EXPECT_EQ(bass.note_on_count, 3u);
    ASSERT_EQ(bass.events.size(), 2u);
    EXPECT_EQ(bass.events[0].key, 36);
    EXPECT_EQ(bass.events[0].name, "C3");
    EXPECT_EQ(bass.events[0].timeline.times, (std::vector<double>{0.0, -1.0, 2.0, -3.0}));
    // Values run in step with times: velocity 100 at each start and 0 at each end.
    EXPECT_EQ(bass.events[0].timeline.values, (std::vector<uint8_t>{100, 0, 100, 0}));
    // Two presses are one, two releases one; the release of a key never pressed adds nothing.
    EXPECT_EQ(bass.events[1].key, 40);
    EXPECT_EQ(bass.events[1].timeline.times, (std::vector<double>{0.0, -1.0}));
    // Volume and pan are not recorded; controller 74 on any channel is.
    EXPECT_TRUE(bass.controllers[7].times.empty());
    EXPECT_TRUE(bass.controllers[10].times.empty());
    // Controllers are indexed by their number. Their times are plain beats without the negated
    // ends that notes use, since a controller change has no duration.
    EXPECT_EQ(bass.controllers[74].times, (std::vector<double>{3.0, 4.0}));
    EXPECT_EQ(bass.controllers[74].values, (std::vector<uint8_t>{100, 20}));

    const NoteTrack& lead = data->tracks[1];
    EXPECT_EQ(lead.name, "Lead");
    ASSERT_EQ(lead.events.size(), 2u);
    EXPECT_EQ(lead.events[0].timeline.times, (std::vector<double>{4.0, -5.0}));
    EXPECT_EQ(lead.events[1].name, "C#5");
    EXPECT_EQ(lead.events[1].timeline.times, (std::vector<double>{4.0, -4.5}));
}

TEST(MidiReader, TempoIsTheFilesOneTempoAnd120WithoutOne) {
    EXPECT_EQ(parse_midi(read_fixture("tempo140.mid"), "tempo140.mid")->bpm, 140.0);
    EXPECT_EQ(parse_midi(read_fixture("no_tempo.mid"), "no_tempo.mid")->bpm, 120.0);
    const std::unique_ptr<NoteData> format0 = parse_midi(read_fixture("tempo140.mid"), "tempo140.mid");
    ASSERT_EQ(format0->tracks.size(), 1u);
    EXPECT_EQ(format0->tracks[0].name, "Everything");
    // A track that carries no name event is still read, with an empty name.
    EXPECT_EQ(parse_midi(read_fixture("no_tempo.mid"), "no_tempo.mid")->tracks[0].name, "");
}

TEST(MidiReader, TempoChangesAreRefused) {
    // 120 beats per minute, then 140 at beat 20.5 (division 96): the notes after it would play early.
    const std::vector<uint8_t> change = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 60, 100,
                                         0x8F, 0x30, 0xFF, 0x51, 0x03, 0x06, 0x8A, 0x1B, 0x00, 0x80, 60, 0};
    // The delta bytes 0x8F 0x30 stand for 15 * 128 + 48 = 1968 pulses, and 1968 / 96 = 20.5 beats.
    // The tempo bytes 07 A1 20 are 500000 microseconds per beat, or 120 beats per minute; 06 8A 1B
    // are 428571, or 140.
    EXPECT_EQ(midi_load_error(midi_file(change)),
              "MIDI file 'test.mid': the tempo changes from 120 to 140 beats per minute at beat 20.5; only files "
              "that keep one tempo throughout can be played");
    // A tempo event in a later chunk counts too; the same tempo written again is no change.
    std::vector<uint8_t> two_chunks = midi_file({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    // Byte 11 is the low byte of the track count. Without raising it the chunk appended below
    // would not belong to the declared tracks.
    two_chunks[11] = 2;
    two_chunks.insert(two_chunks.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 11, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                         0x00, 0x90, 62, 1});
    EXPECT_EQ(parse_midi(two_chunks, "x.mid")->bpm, 120.0);
    // The fifth byte from the end is the last byte of the second tempo, since four bytes of the
    // note event follow it. 60000000 / 500127 is about 119.9695, which rounds to 119.97 and so
    // counts as a change.
    two_chunks[two_chunks.size() - 5] = 0x9F;  // 500127 microseconds
    EXPECT_EQ(midi_load_error(two_chunks),
              "MIDI file 'test.mid': the tempo changes from 120 to 119.97 beats per minute at beat 0; only files "
              "that keep one tempo throughout can be played");
}

TEST(MidiReader, TempoRoundsToHundredths) {
    struct Case {
        uint32_t tempo;
        double bpm;
    };
    for (const Case& c : {Case{500000, 120.0}, Case{428571, 140.0}, Case{600000, 100.0}, Case{461538, 130.0},
                          Case{333333, 180.0}, Case{1, 60000000.0}}) {
        // The narrow tolerance proves the rounding: 60000000 / 428571 is about 140.00014, which
        // would miss 140 by far more than is allowed.
        EXPECT_NEAR(midi_tempo_bpm(c.tempo), c.bpm, 1e-9 * c.bpm) << c.tempo;
    }
    // Unrounded, the result would be about 137.25015, just outside this tolerance.
    EXPECT_NEAR(midi_tempo_bpm(437158), 137.25, 1e-4);
}

TEST(MidiReader, DivisionTurnsPulsesIntoBeats) {
    // Division 480: a note 960 pulses after the chunk's start lies at beat 2.
    const auto data = parse_midi(midi_file({0x87, 0x40, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0}, 480), "x.mid");
    EXPECT_EQ(data->tracks[0].events[0].timeline.times, (std::vector<double>{2.0, -3.0}));
}

TEST(MidiReader, RunningStatusIsKeptAcrossMetaEvents) {
    const auto data = parse_midi(midi_file({0x00, 0x90, 60, 100,                 // note on, sets the running status
                                            0x00, 0xFF, 0x03, 0x01, 'X',         // track name
                                            0x60, 60, 0,                         // running status: note on, velocity 0
                                            0x00, 0xB0, 74, 5, 0x60, 74, 6}),    // controller twice
                                 "x.mid");
    const NoteTrack& track = data->tracks[0];
    EXPECT_EQ(track.name, "X");
    // The bytes 60, 0 have no status of their own and reuse the note-on from before the track
    // name. The delta 0x60 is 96 pulses, one beat, and velocity 0 counts as a release.
    EXPECT_EQ(track.events[0].timeline.times, (std::vector<double>{0.0, -1.0}));
    EXPECT_EQ(track.controllers[74].values, (std::vector<uint8_t>{5, 6}));
}

TEST(MidiReader, LongTextsHaveVariableLengthSizesAndStopAtAZero) {
    // The size 0x81 0x00 is 1 * 128 + 0 = 128, the smallest one that needs two bytes.
    std::vector<uint8_t> events = {0x00, 0xFF, 0x03, 0x81, 0x00};  // a 128-byte name
    events.insert(events.end(), 128, 'a');
    // The text ends at its zero, but its three bytes must all be consumed, or 'k' would be read as
    // the next delta time. The closing note gives the track something to keep, as a track without
    // notes is left out.
    events.insert(events.end(), {0x00, 0xFF, 0x01, 0x03, 'o', 0, 'k', 0x00, 0x90, 1, 1});
    const auto data = parse_midi(midi_file(events), "x.mid");
    EXPECT_EQ(data->tracks[0].name, std::string(128, 'a'));
    EXPECT_EQ(data->text, "o");
}

TEST(MidiReader, ChunksAreFoundByTheirLengths) {
    // A first chunk of meta events only, then a chunk with notes.
    std::vector<uint8_t> file = midi_file({0x00, 0xFF, 0x51, 0x03, 0x06, 0x8A, 0x1B, 0x00, 0xFF, 0x2F, 0x00});
    // Declares the second chunk that is appended next.
    file[11] = 2;
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0x90, 62, 1});
    const auto data = parse_midi(file, "x.mid");
    ASSERT_EQ(data->tracks.size(), 1u);
    EXPECT_EQ(data->tracks[0].events[0].key, 62);
    // The first chunk yields no track, but its tempo still applies to the whole file.
    EXPECT_EQ(data->bpm, 140.0);
    // A longer header is skipped by its length.
    std::vector<uint8_t> long_header = midi_file({0x00, 0x90, 63, 1});
    // The header now claims 8 bytes, and the two filler bytes go in at offset 14, right after the
    // usual fields. A reader that assumed 6 would look for the track chunk two bytes too early.
    long_header[7] = 8;
    long_header.insert(long_header.begin() + 14, {0xAA, 0xBB});
    EXPECT_EQ(parse_midi(long_header, "x.mid")->tracks[0].events[0].key, 63);
}

TEST(MidiReader, SkipsEventsItDoesNotNeed) {
    // The skipped events differ in size: 0xA0 and 0xE0 carry two data bytes, 0xC0 and 0xD0 one,
    // and the meta event brings its own length. One wrong size would shift the reading position,
    // and the final note would not be found.
    const auto data = parse_midi(midi_file({0x00, 0xA0, 60, 1, 0x00, 0xC0, 5, 0x00, 0xD0, 9, 0x00, 0xE0, 0, 64,
                                            0x00, 0xFF, 0x54, 0x05, 1, 2, 3, 4, 5, 0x00, 0x90, 60, 1}),
                                 "x.mid");
    EXPECT_EQ(data->tracks[0].note_on_count, 1u);
}

TEST(MidiReader, RefusesWhatItDoesNotRead) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // A division with its top bit set, such as 0xE250, counts in SMPTE frames. A data byte such as
    // 0x3C directly after the delta is refused because no running status exists yet. Key 128 is
    // the third event byte, hence offset 22 + 2 = 24. In the last case four length bytes all ask
    // for a further one, so the refusal falls on offset 29. Leading blanks and line ends belong to
    // the messages.
    const std::vector<Case> cases = {
        {{'M', 'T', 'h', 'e', 0, 0, 0, 6}, "  Unknown header info, MIDI file format not recognized\n"},
        {{'M', 'T', 'h', 'd'}, "  Unknown header info, MIDI file format not recognized\n"},
        {midi_file({}, 0xE250), "Delta time in Negative SMPTE format / ticks per frame not handled yet"},
        {midi_file({}, 0), "MIDI file 'test.mid': division 0 is not a number of pulses per quarter note"},
        {{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'x', 0, 0, 0, 0},
         " Could not find track chunk header, unrecognized file format!\n"},
        {midi_file({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), "Found 4 bytes of delta time without a 0 MSB"},
        {midi_file({0x00, 0xF0, 0x01, 0xF7}), "  Got SysEx event, not supported yet, panicking!"},
        {midi_file({0x00, 0xF7, 0x00}), "  Got SysEx event, not supported yet, panicking!"},
        {midi_file({0x00, 0x3C, 0x40}), "Unknown event 0 from 60, corrupt MIDI file? Panicking!"},
        {midi_file({0x00, 0xF3, 0x07}), "Unknown event 15 from 7, corrupt MIDI file? Panicking!"},
        {midi_file({0x00, 0xFF, 0x00, 0x02, 0, 1}), "MIDI_META_SEQNUM"},
        {midi_file({0x00, 0xFF, 0x01, 0x00}), "Retrieving text info failed!"},
        {midi_file({0x00, 0xFF, 0x02, 0x00}), "Retrieving copyright info failed!"},
        {midi_file({0x00, 0xFF, 0x03, 0x00}), "Retrieving track name failed!"},
        {midi_file({0x00, 0xFF, 0x04, 0x00}), "Retrieving instrument name failed!"},
        {midi_file({0x00, 0xFF, 0x05, 0x00}), "Retrieving instrument name failed!"},
        {midi_file({0x00, 0xFF, 0x06, 0x01, 'm'}), "MIDI_META_MARKER"},
        {midi_file({0x00, 0xFF, 0x07, 0x01, 'c'}), "MIDI_META_CUE_POINT"},
        {midi_file({0x00, 0xFF, 0x20, 0x01, 0x00}), "MIDI_META_CH_PREFIX"},
        {midi_file({0x00, 0xFF, 0x21, 0x01, 0x00}), "  Unknown meta event 0x21, panicking!"},
        {midi_file({0x00, 0xFF, 0x90, 0x00}), "  Unknown meta event 0x90, panicking!"},
        {midi_file({0x00, 0xFF, 0x7F, 0x01, 0x00}), "MIDI_META_CUSTOM"},
        {midi_file({0x00, 0xFF, 0x2F, 0x01, 0x00}), "Expected 0x00"},
        {midi_file({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1}), "Expected 0x03, got 0x2"},
        {midi_file({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00}),
         "MIDI file 'test.mid': tempo of 0 microseconds per quarter note"},
        {midi_file({0x00, 0xFF, 0x58, 0x03, 4, 2, 24}), "Expected 0x04"},
        {midi_file({0x00, 0xFF, 0x59, 0x01, 0}), "Expected 0x02"},
        {midi_file({0x00, 0x90, 0x80, 0x40}), "MIDI file 'test.mid': key 128 at offset 24 is out of range 0..127"},
        {midi_file({0x00, 0x90, 0x3C, 0xFF}), "MIDI file 'test.mid': velocity 255 at offset 25 is out of range 0..127"},
        {midi_file({0x00, 0xB0, 0xC8, 0x01}),
         "MIDI file 'test.mid': controller 200 at offset 24 is out of range 0..127"},
        {midi_file({0x00, 0xB0, 0x4A, 0x90}),
         "MIDI file 'test.mid': controller value 144 at offset 25 is out of range 0..127"},
        {midi_file({0x00, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),
         "MIDI file 'test.mid': meta event length longer than four bytes at offset 29"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(midi_load_error(c.bytes), c.message);
    }
}

TEST(MidiReader, TruncatedFilesAreRefused) {
    const std::vector<uint8_t> song = read_fixture("song.mid");
    // The ten bytes end after the format field, so the two bytes of the track count are missing at
    // offset 10.
    EXPECT_EQ(midi_load_error({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}),
              "MIDI file 'test.mid' is truncated: 2 bytes needed at offset 10, 0 left");
    // The cut falls inside the chunk's length field: it starts at 18 and needs 4 bytes, and 20 -
    // 18 = 2 are there.
    EXPECT_EQ(midi_load_error(std::vector<uint8_t>(song.begin(), song.begin() + 20)),
              "MIDI file 'test.mid' is truncated: 4 bytes needed at offset 18, 2 left");
    std::vector<uint8_t> long_chunk = song;
    // Byte 18 is the highest byte of the first chunk's length, so the length becomes 0x7F000000
    // plus the original 87, which is 2130706519. It must be checked against the bytes left before
    // it is used.
    long_chunk[18] = 0x7F;
    EXPECT_EQ(midi_load_error(long_chunk), "MIDI file 'test.mid' is truncated: track chunk at offset 14 holds 2130706519 bytes, 255 left");
    // A chunk count above the chunks present.
    std::vector<uint8_t> more_chunks = song;
    // The header now promises more chunks than the file holds, so the reader looks for another
    // chunk tag at offset 277, the end of the file.
    more_chunks[11] = 5;
    EXPECT_EQ(midi_load_error(more_chunks), "MIDI file 'test.mid' is truncated: 4 bytes needed at offset 277, 0 left");
    // An event that runs past its chunk's end.
    EXPECT_EQ(midi_load_error(midi_file({0x00, 0x90, 60})), "MIDI file 'test.mid' is truncated: 1 bytes needed at offset 25, 0 left");
    // The name claims 16 bytes starting at offset 26, and one is present.
    EXPECT_EQ(midi_load_error(midi_file({0x00, 0xFF, 0x03, 0x10, 'a'})),
              "MIDI file 'test.mid' is truncated: 16 bytes needed at offset 26, 1 left");
}

// Every prefix, every byte flipped in several ways and huge counts: a clear error or a result,
// never a crash, a hang or a huge allocation (the test runs under the sanitizers).
TEST(MidiReaderFaultInjection, DamagedFilesFailCleanly) {
    for (const char* name : {"song.mid", "tempo140.mid"}) {
        const std::vector<uint8_t> original = read_fixture(name);
        size_t refused = 0;
        // A damaged file may still load. What comes out must then keep the rules that users of the
        // notes rely on: keys up to 127 and one value per time. An exception other than
        // MusicLoadError escapes and fails the test.
        auto attempt = [&](const std::vector<uint8_t>& bytes) {
            try {
                const std::unique_ptr<NoteData> data = parse_midi(bytes, name);
                for (const NoteTrack& track : data->tracks) {
                    for (const NoteEvent& event : track.events) {
                        EXPECT_LE(event.key, 127);
                        EXPECT_EQ(event.timeline.times.size(), event.timeline.values.size());
                    }
                }
            } catch (const MusicLoadError&) {
                ++refused;
            }
        };
        for (size_t size = 0; size < original.size(); ++size) {
            attempt(std::vector<uint8_t>(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(size)));
        }
        for (size_t position = 0; position < original.size(); ++position) {
            // XOR with a mask other than zero changes the byte whatever it held. 0x80 turns status
            // bytes into data bytes and back and flips the continuation bit of variable lengths;
            // 0x01 makes the smallest change.
            for (const uint8_t mask : {0x01, 0x80, 0xFF, 0x7F}) {
                std::vector<uint8_t> damaged = original;
                damaged[position] ^= mask;
                attempt(damaged);
            }
        }
        // These positions hold the track count (10 and 11) and the first chunk's length (18 to
        // 21), the numbers that could lead to a huge loop or allocation.
        for (const size_t position : {10u, 11u, 18u, 19u, 20u, 21u}) {
            std::vector<uint8_t> huge = original;
            huge[position] = 0xFF;
            // Clearing the lowest bit gives the even position of the pair: for 11 this also sets
            // byte 10, making the track count 65535.
            huge[position & ~1u] = 0xFF;
            attempt(huge);
        }
        // There are exactly as many prefixes as bytes, so even if every prefix is refused, at
        // least one damaged file must be refused as well.
        EXPECT_GT(refused, original.size()) << name;
    }
}

}  // namespace
