// The music clock with a music description: audio, note data, tempo and modulators, and the note
// queries that the scenes ask of it.
#include <unistd.h>

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "music_test_support.h"
#include "util/music/modulators/lfo.h"
#include "util/music/notes/note_data.h"

namespace {

using music_test::MusicTest;
using music_test::read_file;

const std::string kNoteFixtures = "tests/util/music/notes/fixtures/";

// The helpers fill the shared DataFile pack and config() but build no Music. The constructor is
// what reads both, so a test must call them first and may still add entries until it constructs
// one.
class MusicNotesTest : public MusicTest {
protected:
    // Packs a fixture of the note tests under data/music/.
    static void add_fixture(const std::string& fixture, const std::string& name) {
        // Music sees the packed name, not the fixture's, and it picks the note reader by suffix.
        // That is why set.xml can be packed as set.als and still be read as a Live set.
        DataFile::add_entry(DataFileEntry{"data/music/" + name, read_file(kNoteFixtures + fixture), false});
    }
    static void add_text(const std::string& name, const std::string& text) {
        DataFile::add_entry(DataFileEntry{"data/music/" + name, std::vector<uint8_t>(text.begin(), text.end()), false});
    }
    // A description of the packed song.mid or set.als with the given attributes and definitions;
    // the audio is a short stereo sine.
    static void use_description(const std::string& attributes, const std::string& definitions = "") {
        DataFile::add_entry(DataFileEntry{"data/music/song.ogg", read_file(music_test::kTestAudio + "sine440_stereo.ogg"),
                                          false});
        add_fixture("song.mid", "song.mid");
        add_fixture("set.xml", "set.als");  // a pack holds a Live set decompressed
        add_fixture("no_tempo.mid", "no_tempo.mid");
        add_fixture("lfo_template.xml", "lfo_template.xml");
        // Both strings are pasted in unescaped, attributes inside the opening tag and definitions
        // as its children, so they must already be valid XML. With both left empty the description
        // names audio but no note data, a case the death tests below use.
        add_text("music.xml", "<modulators stream_filename=\"song.ogg\" " + attributes + ">" + definitions + "</modulators>");
        config().musicFile = "data/music/music.xml";
    }
};

TEST_F(MusicNotesTest, DescriptionWithMidiNoteDataAndModulators) {
    DataFile::add_entry(DataFileEntry{"data/music/song.ogg", read_file(music_test::kTestAudio + "sine440_stereo.ogg"),
                                      false});
    add_fixture("song.mid", "song.mid");
    add_fixture("lfo_template.xml", "lfo_template.xml");
    add_fixture("midi_music.xml", "music.xml");
    config().musicFile = "data/music/music.xml";
    Music music;
    EXPECT_FALSE(music.dummy);
    EXPECT_GT(music.sample_count, 0u);
    // The MIDI file's 120 BPM times the description's multiplier of 0.5.
    EXPECT_EQ(music.bpm, 60.0);

    EXPECT_EQ(music.track_count(), 2);
    EXPECT_EQ(music.track_index("Lead"), 1);
    // A name that matches no track gives -1 here. A modulator definition that refers to such a
    // track ends the program instead, as the "Strings" case below shows.
    EXPECT_EQ(music.track_index("Drums"), -1);
    EXPECT_EQ(music.track_name(0), "Bass");
    EXPECT_EQ(music.note_count(0), 2);
    EXPECT_EQ(music.track_keys(0), (std::vector<uint8_t>{36, 40}));
    // ASSERT rather than EXPECT, because the next two lines dereference the pointer and a null
    // would crash the whole test program.
    ASSERT_NE(music.notes, nullptr);
    EXPECT_EQ(music.notes->tracks[0].modulators.size(), 1u);
    EXPECT_EQ(music.notes->tracks[1].modulators.size(), 2u);

    // The bass sine: 0.75 beats into a 2-beat period at beat 2.75.
    const std::vector<float> bass = music.modulator_values(0, 2.75);
    // One value per key, not per note or modulator: the bass has keys 36 and 40 and a single
    // modulator, yet returns two values. In the Live set test four looped kicks share one key and
    // return one.
    ASSERT_EQ(bass.size(), 2u);
    // 0.75 of 2 beats is 0.375 of a turn, an angle of 3π/4. Its sine equals that of π/4, about
    // 0.7071, and moving the range from -1..1 to 0..1 gives (0.7071 + 1) / 2 = 0.8536.
    EXPECT_NEAR(bass[0], (std::sin(3.14159265 / 4) + 1) / 2, 1e-5);
    // The maximum is taken over the track's values at that beat, so bass[1] is no larger than
    // bass[0]. At beat -1, before the first note, it is 0.
    EXPECT_EQ(music.modulator_max(0, 2.75), bass[0]);
    EXPECT_EQ(music.modulator_max(0, -1.0), 0.0f);
    // The lead's two notes from beat 4 pass the arpeggiator one at a time.
    const std::vector<float> lead = music.modulator_values(1, 4.1);
    EXPECT_GT(lead[0], 0.0f);
    EXPECT_EQ(lead[1], 0.0f);
}

TEST_F(MusicNotesTest, TempoComesFromTheNoteData) {
    struct Case {
        std::string attributes;
        double bpm;
    };
    // In the second case 120 is MIDI's default tempo. The third multiplies: 120 * 1.5 = 180. The
    // last gives both attributes, and 128.5 instead of song.mid's 120 shows that notedata_filename
    // decides the tempo.
    for (const Case& c : {Case{"notedata_filename=\"song.mid\"", 120.0}, Case{"mididata_filename=\"no_tempo.mid\"", 120.0},
                          Case{"notedata_filename=\"song.mid\" bpm_multiplier=\"1.5\"", 180.0},
                          Case{"notedata_filename=\"set.als\" mididata_filename=\"song.mid\"", 128.5}}) {
        // The rounds pack the same names again, so the previous round's entries have to go first.
        DataFile::reset();
        use_description(c.attributes);
        Music music;
        EXPECT_EQ(music.bpm, c.bpm) << c.attributes;
        // A description without definitions attaches no modulator.
        for (const NoteTrack& track : music.notes->tracks) {
            EXPECT_TRUE(track.modulators.empty());
        }
    }
}

TEST_F(MusicNotesTest, LiveSetNotes) {
    use_description("notedata_filename=\"set.als\"",
                    "<modulator name=\"loop\" association=\"Drums\"><arp><pattern>down</pattern><octaves>1</octaves>"
                    "<numerator>1</numerator><denominator>4</denominator></arp></modulator>");
    Music music;
    EXPECT_EQ(music.track_count(), 2);
    EXPECT_EQ(music.track_name(1), "Pads");
    // The order is part of the check: 64 stands before 60, so the keys are not sorted upwards by
    // pitch.
    EXPECT_EQ(music.track_keys(1), (std::vector<uint8_t>{64, 60}));
    // The looped kick at 17, 21, 25 and 29, each half a beat long.
    EXPECT_EQ(music.modulator_values(0, 21.25), (std::vector<float>{1.0f}));
    // The kick that starts at 21 ends at 21.5. Beat 21.25 lies inside it and gives 1, while 21.75
    // falls in the gap before 25 and gives 0.
    EXPECT_EQ(music.modulator_values(0, 21.75), (std::vector<float>{0.0f}));
}

// Without note data these queries answer with something empty or 0, so a scene can ask them in
// dummy mode. track_count() differs: it ends the program, as the last test here checks.
TEST_F(MusicNotesTest, QueriesWithoutNoteData) {
    Music music;
    EXPECT_TRUE(music.dummy);
    EXPECT_EQ(music.notes, nullptr);
    EXPECT_TRUE(music.track_keys(0).empty());
    EXPECT_TRUE(music.modulator_values(0, 1.0).empty());
    EXPECT_EQ(music.modulator_max(0, 1.0), 0.0f);
}

// A bad number leaves the constructor as a catchable exception, unlike the refusals below that
// exit. The wording of what() belongs to the standard library, so the comparison depends on the
// library in use.
TEST_F(MusicNotesTest, ANonNumericMultiplierIsTheConversionsException) {
    use_description("notedata_filename=\"song.mid\" bpm_multiplier=\"fast\"");
    try {
        Music music;
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "invalid stod argument");
    }
}

TEST_F(MusicNotesTest, AMissingTemplateIsTheDataLayersError) {
    use_description("notedata_filename=\"song.mid\"",
                    "<m association=\"Bass\"><lfo><wave>saw</wave><tempo><numerator>1</numerator><denominator>4"
                    "</denominator><controller><cc>74</cc><template file=\"missing.xml\" /></controller></tempo></lfo></m>");
    // The template is fetched while the constructor builds the modulators, so the error surfaces
    // there and not at the first query.
    EXPECT_THROW(Music music, std::runtime_error);
}

class MusicNotesDeathTest : public MusicNotesTest {
protected:
    static void construct() {
        // EXPECT_EXIT matches its pattern against the child's standard error, but the fatal
        // messages go to standard output. The redirection must come before Music is built, and
        // since it happens in the child the parent's output is untouched.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        Music music;
    }
};

TEST_F(MusicNotesDeathTest, RefusalsEndTheProgramWithTheirMessage) {
    struct Case {
        std::string attributes;
        std::string definitions;
        std::string message;
    };
    // The messages are regular expressions: dots are escaped, and [0-9]+ stands for the source
    // line so that edits to those sources don't break the test. The first case differs from the
    // packed song.mid in case alone, so suffixes are case-sensitive.
    const std::vector<Case> cases = {
        {"notedata_filename=\"song.MID\"", "", "music_description\\.cpp:[0-9]+:\nMusic format \\.MID not supported"},
        {"", "", "Can't find valid note data file!"},
        {"notedata_filename=\"song.mid\"", "<m name=\"pad\" association=\"Strings\"><lfo /></m>",
         "modulator_definitions\\.cpp:[0-9]+:\nCould not find track Strings for modulator pad"},
        {"notedata_filename=\"song.mid\"",
         "<m association=\"Lead\"><envelope><attack unit=\"ms\" slope=\"exp\">1</attack><decay unit=\"s\" slope=\"exp\">1"
         "</decay><sustain unit=\"percent\">1</sustain><release unit=\"s\" slope=\"exp\">1</release></envelope></m>",
         "Unrecognized unit type: ms"},
    };
    for (const Case& c : cases) {
        DataFile::reset();
        use_description(c.attributes, c.definitions);
        // The pack and config are prepared before this point, so the child finds them in place.
        // The streamed text tells which case failed.
        EXPECT_EXIT(construct(), testing::ExitedWithCode(1), c.message) << c.attributes << c.definitions;
    }
}

TEST_F(MusicNotesDeathTest, BrokenNoteDataEndsTheProgram) {
    use_description("notedata_filename=\"broken.mid\"");
    // Four bytes hold the chunk name of a MIDI header but not the length and fields that must
    // follow. The entry may be added after the description because nothing is read until
    // construct() runs.
    add_text("broken.mid", "MThd");
    EXPECT_EXIT(construct(), testing::ExitedWithCode(1), "midi_reader\\.cpp:[0-9]+:\n  Unknown header info");
}

TEST_F(MusicNotesDeathTest, DummyModeHasNoNotesOrModulators) {
    // These calls come after construction, so construct() can't be used and each block redirects
    // its own output. The dummy check has to fire before the null argument is touched.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Music music;
            music.load_xml_modulators(nullptr, "");
        },
        testing::ExitedWithCode(1), "Dummy mode in load_xml_modulators");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Music music;
            music.load_midi_notes("data/music/song.mid");
        },
        testing::ExitedWithCode(1), "Assert failed");
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Music music;
            music.track_count();
        },
        testing::ExitedWithCode(1), "Attempted to get number of tracks without a valid MIDI file loaded!");
}

}  // namespace
