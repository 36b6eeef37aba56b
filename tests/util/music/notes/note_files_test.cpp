// The readers over the data-file layer, in its plain-files mode, as the music clock calls them.
#include <cmath>

#include <gtest/gtest.h>

#include "fixture_files.h"

#include "util/data/data.h"
#include "util/music/modulators/adsr.h"
#include "util/music/modulators/lfo.h"
#include "util/music/notes/als_reader.h"
#include "util/music/notes/midi_reader.h"
#include "util/music/notes/modulator_definitions.h"
#include "util/music/notes/modulator_templates.h"
#include "util/music/notes/music_description.h"
#include "util/music/notes/music_load_error.h"
#include "util/music/notes/note_queries.h"

namespace {

class NoteFilesTest : public testing::Test {
protected:
    void SetUp() override {
        DataFile::reset();
        g_dataFileMode = 0;
    }
    void TearDown() override { DataFile::reset(); }
};

// What a music description yields besides its audio: the note data with its modulators, and the
// tempo.
struct DescribedMusic {
    MusicDescription description;
    std::unique_ptr<NoteData> notes;
    double bpm = 0.0;
};

DescribedMusic load_described_music(const std::string& path) {
    DescribedMusic music;
    music.description = load_music_description(path);
    music.notes = music.description.note_data_extension == ".mid" ? load_midi(music.description.note_data_path)
                                                                  : parse_als(music.description.note_data_path);
    music.bpm = music.notes->bpm * music.description.bpm_multiplier.value_or(1.0);
    load_modulator_definitions(music.description.first_modulator, music.description.folder, music.bpm, *music.notes,
                               load_template_file);
    return music;
}

TEST_F(NoteFilesTest, DescriptionWithMidiNoteData) {
    DescribedMusic music = load_described_music(kFixtures + "midi_music.xml");
    EXPECT_EQ(music.description.stream_path, kFixtures + "song.ogg");
    EXPECT_EQ(music.bpm, 60.0);
    NoteData* notes = music.notes.get();
    ASSERT_EQ(NoteQueries::track_count(notes), 2);
    EXPECT_EQ(NoteQueries::track_index(notes, "Lead"), 1);
    const NoteTrack& bass = notes->tracks[0];
    ASSERT_EQ(bass.modulators.size(), 1u);
    EXPECT_EQ(bass.modulators[0]->range_period.size(), 3u);
    // The envelope's seconds are beats at the final tempo of 60 BPM.
    const auto& envelope = dynamic_cast<const ADSR&>(*notes->tracks[1].modulators[0]);
    EXPECT_NEAR(envelope.attack, 0.5f, 1e-6);
    EXPECT_EQ(envelope.intensity, 0.5);

    // Before beat 3 the controller has no value: the LFO runs at its own period of 2 beats; the
    // bass note pressed at beat 2 is 0.75 beats in. From beat 3 the controller's 100 selects the
    // third range, 1.5 beats.
    const std::vector<float> bass_values = NoteQueries::modulator_values(notes, music.bpm, 0, 2.75);
    EXPECT_NEAR(bass_values[0], (std::sin(3.14159265 / 4) + 1) / 2, 1e-5);
    EXPECT_EQ(bass_values[1], 0.0f);
    EXPECT_EQ(bass.modulators[0]->period, 2.0);
    NoteQueries::modulator_values(notes, music.bpm, 0, 3.5);
    EXPECT_EQ(bass.modulators[0]->period, 1.5);

    // The lead's two notes from beat 4: the arpeggiator lets one pass at a time.
    const std::vector<float> lead_values = NoteQueries::modulator_values(notes, music.bpm, 1, 4.1);
    EXPECT_GT(lead_values[0], 0.0f);
    EXPECT_EQ(lead_values[1], 0.0f);
    EXPECT_EQ(NoteQueries::modulator_values(notes, music.bpm, 1, 4.3)[0], 0.0f);
}

TEST_F(NoteFilesTest, DescriptionWithALiveSet) {
    DescribedMusic music = load_described_music(kFixtures + "als_music.xml");
    EXPECT_EQ(music.bpm, 128.5);
    ASSERT_EQ(music.notes->tracks.size(), 2u);
    EXPECT_EQ(music.notes->tracks[1].modulators.size(), 1u);
    // The pads sound from beat 4; an exponential attack of 1 s (2.14 beats) is near 0 early on.
    const float early = NoteQueries::modulator_max(music.notes.get(), music.bpm, 1, 4.5);
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.1f);
    EXPECT_EQ(NoteQueries::modulator_max(music.notes.get(), music.bpm, 1, 7.0), 1.0f);
}

TEST_F(NoteFilesTest, MissingFilesFailInTheDataLayer) {
    EXPECT_THROW(load_midi(kFixtures + "absent.mid"), std::runtime_error);
    EXPECT_THROW(parse_als(kFixtures + "absent.als"), std::runtime_error);
}

TEST_F(NoteFilesTest, RefusalsEndWithTheirOwnFileAndLine) {
    EXPECT_EXIT(exit_on_load_error([] { return load_midi(kFixtures + "set.xml"); }), testing::ExitedWithCode(1),
                "Error in file src/util/music/notes/midi_reader.cpp:[0-9]+:\n  Unknown header info");
    EXPECT_EQ(exit_on_load_error([] { return load_midi(kFixtures + "no_tempo.mid"); })->bpm, 120.0);
}

}  // namespace
