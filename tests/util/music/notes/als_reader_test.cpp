/*
 * Exercises the ALS reader with a gzip-compressed fixture, small sets assembled as XML text,
 * damaged bytes and very deep nesting. The string helpers fit into one another: notes go into a
 * key track, key tracks into a clip and the clip into a whole set, which is then parsed under the
 * name test.als that the expected messages repeat. Expected times are beats in pairs, a note's
 * start as it is and its end negated. Refusals are turned into strings so that they can be
 * compared word for word. One test goes through a file on disk instead, and first switches the
 * global data mode to plain files.
 */
#include "util/music/notes/als_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixture_files.h"
#include "support/zlib_streams.h"
#include "util/data/data.h"
#include "util/music/notes/music_load_error.h"

namespace {

// The fixed name is part of the expected error texts, so changing it here breaks the message
// comparisons below.
std::unique_ptr<NoteData> parse_text(const std::string& xml) { return parse_als_text(bytes_of(xml), "test.als"); }

// Gives the refusal's text, or "(loaded)" when the set was accepted, so an unexpected success
// shows up as a readable mismatch. An exception of another type is not caught and fails the
// calling test.
std::string als_load_error(const std::string& xml) {
    try {
        parse_text(xml);
    } catch (const MusicLoadError& error) {
        return error.what();
    }
    return "(loaded)";
}

// A set of one MIDI track whose one clip is given.
std::string set_with_clip(const std::string& clip, const std::string& tempo = R"(<Manual Value="120" />)") {
    return R"(<?xml version="1.0"?><Ableton><LiveSet><Tracks><MidiTrack><Name><EffectiveName Value="T" /></Name>
<DeviceChain><MainSequencer><ClipTimeable><ArrangerAutomation><Events>)" +
           clip + R"(</Events></ArrangerAutomation></ClipTimeable></MainSequencer></DeviceChain></MidiTrack></Tracks>
<MasterTrack><DeviceChain><Mixer><Tempo>)" +
           tempo + R"(</Tempo></Mixer></DeviceChain></MasterTrack></LiveSet></Ableton>)";
}

// The loop bounds are written even when looping is off, since the reader gets them in both forms.
// std::to_string prints a double with six decimals and without an exponent, which is why the case
// with an end of 1e40 expects a message with the number's full row of digits.
std::string clip(double start, double end, bool looping, double loop_start, double loop_end, const std::string& keys) {
    return "<MidiClip><CurrentStart Value=\"" + std::to_string(start) + "\" /><CurrentEnd Value=\"" + std::to_string(end) +
           "\" /><Loop><LoopStart Value=\"" + std::to_string(loop_start) + "\" /><LoopEnd Value=\"" +
           std::to_string(loop_end) + "\" /><LoopOn Value=\"" + (looping ? "true" : "false") +
           "\" /></Loop><Notes><KeyTracks>" + keys + "</KeyTracks></Notes></MidiClip>";
}

// The key is a plain int so that tests can write keys outside 0..127, such as -1 and 200, and see
// them refused.
std::string key_track(int key, const std::string& notes) {
    return "<KeyTrack><Notes>" + notes + "</Notes><MidiKey Value=\"" + std::to_string(key) + "\" /></KeyTrack>";
}

// The time counts from the start of the clip's content, not of the piece: a note at 1 in a clip
// that starts at 16 is expected at beat 17.
std::string note(double time, double duration) {
    return "<MidiNoteEvent Time=\"" + std::to_string(time) + "\" Duration=\"" + std::to_string(duration) +
           "\" Velocity=\"100\" />";
}

TEST(AlsReader, ReadsTheGzipFixture) {
    // The fixture is unpacked first because parse_als_text takes the XML itself; parse_als is the
    // entry that accepts a compressed file.
    const std::unique_ptr<NoteData> data = parse_als_text(gunzip(read_fixture("set.als")), "fixtures/set.als");
    // The main track carries the tempo when there is no master track.
    EXPECT_EQ(data->bpm, 128.5);
    // The audio track and the MIDI track without notes add no track.
    ASSERT_EQ(data->tracks.size(), 2u);

    const NoteTrack& drums = data->tracks[0];
    EXPECT_EQ(drums.name, "Drums");
    // Key 38's only note lies beyond its looping clip's end, so the key is removed again.
    ASSERT_EQ(drums.events.size(), 1u);
    // Names come from the key number: 36 / 12 = 3 with remainder 0, which is C in octave 3.
    EXPECT_EQ(drums.events[0].key, 36);
    EXPECT_EQ(drums.events[0].name, "C3");
    // The loop from 16 to 32 repeats the note at 1 every 4 beats; the second clip's notes follow in
    // file order until the first that lies beyond its end.
    EXPECT_EQ(drums.events[0].timeline.times,
              (std::vector<double>{17, -17.5, 21, -21.5, 25, -25.5, 29, -29.5, 0, -1, 2, -2.25}));
    // Notes from a set carry no velocities in the timeline, whereas the MIDI reader fills values
    // in step with times.
    EXPECT_TRUE(drums.events[0].timeline.values.empty());
    // The twelve times above are six start and end pairs: four passes of the looping clip and two
    // notes of the second clip. The dropped note of key 38 is not counted.
    EXPECT_EQ(drums.note_on_count, 6u);

    const NoteTrack& pads = data->tracks[1];
    EXPECT_EQ(pads.name, "Pads");
    ASSERT_EQ(pads.events.size(), 2u);
    EXPECT_EQ(pads.events[0].key, 64);
    // The two notes overlap, and the list stays in pairs by note instead of being sorted by time:
    // the start at 6 follows the end at 8.
    EXPECT_EQ(pads.events[0].timeline.times, (std::vector<double>{4, -8, 6, -10}));
    EXPECT_EQ(pads.events[1].timeline.times, (std::vector<double>{4.5, -8}));
}

TEST(AlsReader, LoopsUnrollUntilTheClipsEnd) {
    const std::string single_note = key_track(36, note(1, 0.5));
    // Without looping the loop bounds have no effect: the note at 1 lasting 0.5 sounds once, from
    // 16 + 1 = 17 to 17.5.
    EXPECT_EQ(parse_text(set_with_clip(clip(16, 32, false, 0, 4, single_note)))->tracks[0].events[0].timeline.times,
              (std::vector<double>{17, -17.5}));
    // The loop is 4 beats long and the clip 16, so passes begin at 16, 20, 24 and 28 and the note
    // appears four times.
    EXPECT_EQ(parse_text(set_with_clip(clip(16, 32, true, 0, 4, single_note)))->tracks[0].events[0].timeline.times,
              (std::vector<double>{17, -17.5, 21, -21.5, 25, -25.5, 29, -29.5}));
    // A loop that does not divide the clip: the last pass starts at 28 and ends its notes at 30.
    const std::string two_notes = key_track(40, note(0, 1) + note(2.5, 1));
    // The loop from 1 to 5 is 4 beats long, and here its start does not shift the notes: the note
    // at 0 lands on 16, the clip's start. In the last pass the note at 0 gives 28 to 29, while the
    // one at 2.5 would start at 30.5, past the clip's end at 30, and is left out.
    EXPECT_EQ(parse_text(set_with_clip(clip(16, 30, true, 1, 5, two_notes)))->tracks[0].events[0].timeline.times,
              (std::vector<double>{16, -17, 18.5, -19.5, 20, -21, 22.5, -23.5, 24, -25, 26.5, -27.5, 28, -29}));
    // Notes beyond a looping clip's end add nothing, and no track.
    EXPECT_TRUE(parse_text(set_with_clip(clip(0, 4, true, 0, 4, key_track(36, note(5, 1)))))->tracks.empty());
}

TEST(AlsReader, MasterTrackTempoAndItsForms) {
    EXPECT_EQ(parse_text(set_with_clip(""))->bpm, 120.0);
    EXPECT_EQ(parse_text(set_with_clip("", R"(<Manual Value="128.5" />)"))->bpm, 128.5);
    // The tempo passes through single precision, where 133.3 has no exact form. Comparing with the
    // double 133.3 would fail, while 120 and 128.5 are exact in both types.
    EXPECT_EQ(parse_text(set_with_clip("", R"(<Manual Value="133.3" />)"))->bpm, static_cast<double>(133.3f));
    // A MIDI track without a clip yields no track, yet the set still loads and keeps its tempo.
    EXPECT_TRUE(parse_text(set_with_clip(""))->tracks.empty());
}

TEST(AlsReader, RefusesSetsItCannotRead) {
    const std::string single_note = key_track(36, note(1, 0.5));
    struct Case {
        std::string xml;
        std::string message;
    };
    // The sets fail at different depths of the structure, and each message names what was missing
    // or out of range. Loop lengths are end minus start, so 4 to 4 gives 0 and 4 to 2 gives -2. A
    // clip may loop too often in two ways: the first has a billion passes, the second has just ten
    // but starts at beat 100,000,000. The end of 1e40 fits a double but exceeds the largest float,
    // about 3.4e38.
    const std::vector<Case> cases = {
        {"<Ableton><LiveSet>", "Could not parse XML from test.als. Error='Error reading Element value.'. Exiting."},
        {"<Live><LiveSet /></Live>", "Assert failed\nALS file test.als has no root element \"Ableton\"."},
        {"<Ableton><Other /></Ableton>", "Could not find LiveSet in ALS file test.als"},
        {"<Ableton><LiveSet><Tracks /></LiveSet></Ableton>", "Could not find MasterTrack in ALS file test.als"},
        {"<Ableton><LiveSet><Tracks /><MasterTrack><DeviceChain /></MasterTrack></LiveSet></Ableton>",
         "Could not find DeviceChain/Mixer below MasterTrack in ALS file test.als"},
        {set_with_clip("", "<Manual />"), "ALS file test.als has no valid tempo (Tempo/Manual Value '')"},
        {set_with_clip("", R"(<Manual Value="0" />)"), "ALS file test.als has no valid tempo (Tempo/Manual Value '0')"},
        {set_with_clip("", R"(<Manual Value="fast" />)"), "Value 'fast' of Manual in ALS file test.als is not a number in range"},
        {set_with_clip("", ""), "Could not find Tempo/Manual below Mixer in ALS file test.als"},
        {set_with_clip(clip(0, 8, true, 4, 4, single_note)), "Looping clip with loop length 0 in ALS file test.als"},
        {set_with_clip(clip(0, 8, true, 4, 2, single_note)), "Looping clip with loop length -2 in ALS file test.als"},
        {set_with_clip(clip(0, 1e9, true, 0, 1, single_note)),
         "Clip from 0 to 1000000000 loops too often (every 1 beats) in ALS file test.als"},
        {set_with_clip(clip(1e8, 1e8 + 10, true, 0, 1, single_note)),
         "Clip from 100000000 to 100000010 loops too often (every 1 beats) in ALS file test.als"},
        {set_with_clip(clip(0, 8, false, 0, 4, key_track(200, note(1, 1)))),
         "MidiKey '200' out of range 0..127 in ALS file test.als"},
        {set_with_clip(clip(0, 8, false, 0, 4, key_track(-1, note(1, 1)))),
         "MidiKey '-1' out of range 0..127 in ALS file test.als"},
        {set_with_clip(clip(0, 8, false, 0, 4, key_track(36, note(-1, 1)))),
         "Note at -1 lasting 1 of key 36 in ALS file test.als is out of the piece"},
        {set_with_clip(clip(0, 8, false, 0, 4, key_track(36, note(1, -0.5)))),
         "Note at 1 lasting -0.5 of key 36 in ALS file test.als is out of the piece"},
        {set_with_clip("<MidiClip><CurrentStart Value=\"0\" /></MidiClip>"),
         "Could not find CurrentEnd below MidiClip in ALS file test.als"},
        {set_with_clip("<MidiClip><CurrentStart Value=\"0\" /><CurrentEnd Value=\"4\" /></MidiClip>"),
         "Could not find Loop/LoopOn below MidiClip in ALS file test.als"},
        {set_with_clip("<MidiClip><CurrentStart Value=\"0\" /><CurrentEnd Value=\"4\" /><Loop><LoopOn Value=\"false\" />"
                       "<LoopStart Value=\"0\" /><LoopEnd Value=\"4\" /></Loop></MidiClip>"),
         "Could not find Notes/KeyTracks below MidiClip in ALS file test.als"},
        {set_with_clip(clip(0, 8, false, 0, 4, "<KeyTrack><Notes /></KeyTrack>")),
         "Could not find MidiKey below KeyTrack in ALS file test.als"},
        {set_with_clip(clip(0, 1e40, false, 0, 4, single_note)),
         "Value '10000000000000000303786028427003666890752.000000' of CurrentEnd in ALS file test.als is not a number in range"},
        {"<Ableton><LiveSet><Tracks><MidiTrack><Name><EffectiveName /></Name></MidiTrack></Tracks><MasterTrack>"
         "<DeviceChain><Mixer><Tempo><Manual Value=\"1\" /></Tempo></Mixer></DeviceChain></MasterTrack></LiveSet></Ableton>",
         "A MidiTrack's EffectiveName has no Value in ALS file test.als"},
        {"<Ableton><LiveSet><Tracks><MidiTrack><Name><EffectiveName Value=\"A\" /></Name></MidiTrack></Tracks>"
         "<MasterTrack><DeviceChain><Mixer><Tempo><Manual Value=\"1\" /></Tempo></Mixer></DeviceChain></MasterTrack>"
         "</LiveSet></Ableton>",
         "Could not find DeviceChain/MainSequencer/ClipTimeable/ArrangerAutomation/Events below MidiTrack in ALS file "
         "test.als"},
        {"<Ableton><LiveSet><MainTrack><DeviceChain><Mixer><Tempo><Manual Value=\"1\" /></Tempo></Mixer></DeviceChain>"
         "</MainTrack></LiveSet></Ableton>",
         "Could not find Tracks below LiveSet in ALS file test.als"},
    };
    for (const Case& c : cases) {
        // The whole message is compared, so a set refused for a different reason than intended
        // fails the test too.
        EXPECT_EQ(als_load_error(c.xml), c.message);
    }
}

// Every prefix of the set's XML and damaged bytes all over it: a clear error or a result, never a
// crash or a hang (the test runs under the sanitizers).
TEST(AlsReaderFaultInjection, DamagedSetsFailCleanly) {
    // The damage is applied to the unpacked XML. Damaging the compressed bytes would mostly test
    // the unpacking instead of the reader.
    const std::vector<uint8_t> original = gunzip(read_fixture("set.als"));
    size_t refused = 0;
    // Only MusicLoadError counts as a proper refusal; an exception of another type leaves the
    // lambda and fails the test.
    auto attempt = [&](const std::vector<uint8_t>& bytes) {
        try {
            parse_als_text(bytes, "set.als");
        } catch (const MusicLoadError&) {
            ++refused;
        }
    };
    // Begins with the empty input and takes every seventh length, which keeps the number of parses
    // moderate.
    for (size_t size = 0; size < original.size(); size += 7) {
        attempt(std::vector<uint8_t>(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(size)));
    }
    for (size_t position = 0; position < original.size(); position += 3) {
        // The replacements aim at different layers: a zero byte ends C strings, '<' opens a tag in
        // the wrong place, '9' and '-' alter numbers while the XML stays well formed, and 0xFF
        // cannot occur in UTF-8.
        for (const uint8_t replacement : {uint8_t{0}, uint8_t{'<'}, uint8_t{'9'}, uint8_t{'-'}, uint8_t{0xFF}}) {
            std::vector<uint8_t> damaged = original;
            damaged[position] = replacement;
            attempt(damaged);
        }
    }
    // Guards against a reader that accepts nearly anything. For 700 bytes there are 100 prefixes
    // and at least 101 refusals are needed, more than the prefixes alone can supply; a size not
    // divisible by 7 gives one prefix more.
    EXPECT_GT(refused, original.size() / 7);
}

}  // namespace

namespace {

// Builds well-formed XML, so that depth is the first thing wrong with it. The two outer elements
// count as levels too: a depth of 200 makes 202 levels, which is within the bound of 256.
std::string nested_set(int depth) {
    std::string xml = "<Ableton><LiveSet>";
    for (int i = 0; i < depth; ++i) xml += "<Tracks>";
    for (int i = 0; i < depth; ++i) xml += "</Tracks>";
    return xml + "</LiveSet></Ableton>";
}

// Sets nested beyond the bound are refused before the XML parser meets them (50,000 levels would
// overflow its stack), plain or compressed; the refusal names the file, the depth and the bound.
TEST(AlsReader, RefusesDeepNestingByItsDepth) {
    for (const int depth : {1000, 50000}) {
        const std::string expected =
            "Could not parse XML from test.als. Error='Elements nested too deeply'. Exiting.\ntest.als nests its "
            "elements " + std::to_string(depth + 2) + " deep; the engine reads at most 256 levels.";
        EXPECT_EQ(als_load_error(nested_set(depth)), expected);
    }
    DataFile::reset();
    g_dataFileMode = 0;  // plain files
    const std::string path = testing::TempDir() + "nested.als";
    // Compressed input hides the nesting until it is unpacked, so this shows that the depth is
    // also checked on the way through parse_als.
    const std::vector<uint8_t> packed = deflate_bytes(bytes_of(nested_set(50000)), ZlibWrapper::Gzip);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before parse_als opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(packed.data()),
                                                static_cast<std::streamsize>(packed.size()));
    try {
        parse_als(path);
        // ADD_FAILURE records the failure without leaving the test, so the reset of the data file
        // below still runs.
        ADD_FAILURE() << "a set nested 50,000 deep was read";
    } catch (const MusicLoadError& error) {
        // Only a part of the message is searched for, built from the path because the temporary
        // folder differs between machines.
        EXPECT_NE(std::string(error.what()).find(path + " nests its elements 50002 deep"), std::string::npos)
            << error.what();
    }
    DataFile::reset();
    // Within the bound the set is read (and refused for what it lacks, by name).
    EXPECT_EQ(als_load_error(nested_set(200)), "Could not find MasterTrack in ALS file test.als");
}

}  // namespace
