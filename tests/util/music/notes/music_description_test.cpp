/*
 * Checks how a music description in XML becomes file paths, a tempo multiplier and modulators on
 * note tracks. Most tests feed literal XML through parse(), and load_error() turns a refusal into
 * its message so that whole texts can be compared. For modulators, load_modulators() first reads
 * the note data of a MIDI fixture, then parses a description around the given definitions, and
 * finally attaches the modulators to the tracks that are already there. LFO definitions also pull
 * in template files through a callback, which the template test exercises directly on in-memory
 * bytes.
 */
#include "util/music/notes/music_description.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "fixture_files.h"
#include "util/music/modulators/adsr.h"
#include "util/music/modulators/arp.h"
#include "util/music/modulators/lfo.h"
#include "util/music/notes/midi_reader.h"
#include "util/music/notes/modulator_definitions.h"
#include "util/music/notes/modulator_templates.h"
#include "util/music/notes/music_load_error.h"

namespace {

// The path is never opened here. It decides the folder that file names are joined to and the name
// that appears in error messages, which is why the expected texts below mention data/music/x.xml.
MusicDescription parse(const std::string& xml, const std::string& path = "data/music/x.xml") {
    std::vector<uint8_t> bytes = bytes_of(xml);
    // The terminating zero belongs to the input of the description parser in these tests. The
    // template tests pass bytes_of() without it, so append_template_ranges must also cope with a
    // buffer that does not end in zero.
    bytes.push_back(0);  // as the data-file layer hands it out
    return parse_music_description(bytes, path);
}

// Runs the call and returns the refusal text. Only MusicLoadError is caught, so an exception
// outside that type escapes and fails the test instead of being compared as a message.
template <typename Call>
std::string load_error(Call&& call) {
    try {
        call();
    } catch (const MusicLoadError& error) {
        return error.what();
    }
    // A marker instead of an empty string, so a case that loads unexpectedly shows up plainly in
    // the failed comparison.
    return "(loaded)";
}

TEST(MusicDescription, NamesFilesRelativeToItsFolder) {
    // The root element is found although a declaration, a comment and an unrelated element come
    // before it. It has no children, hence the null first_modulator below.
    const MusicDescription description =
        parse(R"(<?xml version="1.0"?><!-- x --><other /><modulators stream_filename="x.mp3" notedata_filename="x.mid" />)");
    EXPECT_EQ(description.folder, "data/music/");
    EXPECT_EQ(description.stream_path, "data/music/x.mp3");
    EXPECT_EQ(description.note_data_path, "data/music/x.mid");
    EXPECT_EQ(description.note_data_extension, ".mid");
    // This tests whether the optional holds a value, not whether the value is zero. An absent
    // attribute stays empty, and it is left to the caller to choose a factor.
    EXPECT_FALSE(description.bpm_multiplier);
    EXPECT_EQ(description.first_modulator, nullptr);

    // Without a slash in the description's path the folder is empty and names are used as written,
    // including the subfolder in sub/x.als. The multiplier " 0.5 beats" shows that leading blanks
    // and trailing text are tolerated: the result is 0.5.
    const MusicDescription flat = parse(
        R"(<modulators stream_filename="x.ogg" mididata_filename="sub/x.als" bpm_multiplier=" 0.5 beats"><m /></modulators>)",
        "x.xml");
    EXPECT_EQ(flat.folder, "");
    EXPECT_EQ(flat.stream_path, "x.ogg");
    EXPECT_EQ(flat.note_data_path, "sub/x.als");
    EXPECT_EQ(flat.note_data_extension, ".als");
    EXPECT_EQ(flat.bpm_multiplier, 0.5);
    ASSERT_NE(flat.first_modulator, nullptr);

    // "notedata_filename" wins over "mididata_filename".
    EXPECT_EQ(parse(R"(<modulators stream_filename="a" notedata_filename="n.als" mididata_filename="m.mid" />)")
                  .note_data_path,
              "data/music/n.als");
}

// Only the forward slash separates folders, so a backslash path has no folder at all. The
// extension starts at the last dot of the last path component: a.b.als gives .als, while the dot
// in dir.d/song belongs to a folder and gives nothing. Case is kept, which matters because formats
// are matched by case.
TEST(MusicDescription, FoldersAndExtensions) {
    EXPECT_EQ(description_folder("data/music/x.xml"), "data/music/");
    EXPECT_EQ(description_folder("data\\music\\x.xml"), "");
    EXPECT_EQ(description_folder("/x.xml"), "/");
    EXPECT_EQ(file_extension("song.MID"), ".MID");
    EXPECT_EQ(file_extension("song"), "");
    EXPECT_EQ(file_extension("dir.d/song"), "");
    EXPECT_EQ(file_extension("a.b.als"), ".als");
}

// Each message is compared in full, so rewording an error in the reader means changing it here as
// well.
TEST(MusicDescription, RefusesDescriptionsItCannotUse) {
    struct Case {
        std::string xml;
        std::string message;
    };
    // The cases run from broken XML over a wrong root and missing names to unusable values. A
    // missing note file name and a name without an extension are told apart: the latter yields an
    // empty extension, which leaves two blanks in a row in the message. The multipliers 0 and nan
    // do convert to numbers and are refused only by the test for a positive value.
    const std::vector<Case> cases = {
        {"<modulators", "Could not load data/music/x.xml. Error='Failed to read Element name'. Exiting."},
        {"<music stream_filename=\"x.mp3\" />",
         "Assert failed\nMusic description data/music/x.xml has no root element \"modulators\"."},
        {"<modulators notedata_filename=\"x.mid\" />", "Music description data/music/x.xml names no stream_filename"},
        {"<modulators stream_filename=\"x.mp3\" />", "Can't find valid note data file!"},
        {"<modulators stream_filename=\"x.mp3\" notedata_filename=\"x.MID\" />", "Music format .MID not supported"},
        {"<modulators stream_filename=\"x.mp3\" notedata_filename=\"x\" />", "Music format  not supported"},
        {"<modulators stream_filename=\"x.mp3\" notedata_filename=\"x.midi\" />", "Music format .midi not supported"},
        {"<modulators stream_filename=\"x.mp3\" notedata_filename=\"x.mid\" bpm_multiplier=\"0\" />",
         "bpm_multiplier 0 of data/music/x.xml is not a positive number"},
        {"<modulators stream_filename=\"x.mp3\" notedata_filename=\"x.mid\" bpm_multiplier=\"nan\" />",
         "bpm_multiplier nan of data/music/x.xml is not a positive number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load_error([&] { parse(c.xml); }), c.message) << c.xml;
    }
    // These two fail in the text-to-number conversion itself and surface as standard exceptions,
    // so they cannot sit in the table above. The text "fast" has no digits to read, and 1e400 is
    // beyond the range of a double.
    EXPECT_THROW(parse(R"(<modulators stream_filename="a" notedata_filename="n.mid" bpm_multiplier="fast" />)"),
                 std::invalid_argument);
    EXPECT_THROW(parse(R"(<modulators stream_filename="a" notedata_filename="n.mid" bpm_multiplier="1e400" />)"),
                 std::out_of_range);
}

// Descriptions nested beyond the bound are refused before the XML parser meets them (50,000 levels
// would overflow its stack); the refusal names the file, the depth and the bound. So are templates.
TEST(MusicDescription, RefusesDeepNestingByItsDepth) {
    // The root counts as a level too, so a call with depth 1000 builds 1001 levels, which is why
    // the expected message adds one.
    const auto nested = [](const std::string& root, int depth) {
        std::string xml = "<" + root + " stream_filename=\"x.mp3\" notedata_filename=\"x.mid\">";
        for (int i = 0; i < depth; ++i) xml += "<m>";
        for (int i = 0; i < depth; ++i) xml += "</m>";
        return xml + "</" + root + ">";
    };
    // One depth is moderately above the bound of 256 and one is extreme. Both must give the same
    // kind of refusal, with the exact depth counted in each.
    for (const int depth : {1000, 50000}) {
        EXPECT_EQ(load_error([&] { parse(nested("modulators", depth)); }),
                  "Could not load data/music/x.xml. Error='Elements nested too deeply'. Exiting.\ndata/music/x.xml nests "
                  "its elements " + std::to_string(depth + 1) + " deep; the engine reads at most 256 levels.");
    }
    LFO lfo(LFO::kWaveSine, 74, 1, 4, false);
    EXPECT_EQ(load_error([&] { append_template_ranges(bytes_of(nested("unit", 50000)), "t.xml", lfo); }),
              "Could not load t.xml. Error='Elements nested too deeply'. Exiting.\nt.xml nests its elements 50001 deep; "
              "the engine reads at most 256 levels.");
    // Within the bound the description is read.
    EXPECT_EQ(parse(nested("modulators", 200)).note_data_extension, ".mid");
}

// Stands in for the real template loader. The path arrives with the fixture folder in front, while
// read_fixture wants a name relative to that folder, so the prefix is cut off. The full path is
// still passed on, since error messages quote it. A path shorter than the prefix would make substr
// throw.
void load_template_fixture(const std::string& path, Modulator& modulator) {
    append_template_ranges(read_fixture(path.substr(kFixtures.size())), path, modulator);
}

// The note data of song.mid ("Bass" with controller 74 at 100 and 20, "Lead") and the modulators
// of a description whose definitions are `definitions`.
std::unique_ptr<NoteData> load_modulators(const std::string& definitions, double bpm = 120.0) {
    // The tracks must exist before the definitions are loaded, because each definition is attached
    // to a track found by its association.
    std::unique_ptr<NoteData> notes = parse_midi(read_fixture("song.mid"), "song.mid");
    // The file music.xml is not read, as its text is built here. Its path only supplies the folder
    // from which the template names are resolved. The description ends with this function, so the
    // tests look at the modulators after it is gone.
    const MusicDescription description =
        parse("<modulators stream_filename=\"x.mp3\" notedata_filename=\"song.mid\">" + definitions + "</modulators>",
              kFixtures + "music.xml");
    // The tempo is passed separately from the note data, so a test can choose one that differs
    // from the tempo of the MIDI file.
    load_modulator_definitions(description.first_modulator, description.folder, bpm, *notes, load_template_fixture);
    return notes;
}

// The times are in seconds and the sustain is in percent, so this definition exercises both
// conversions. Each stage uses a different slope name so that mixed-up fields would be noticed.
const std::string kEnvelope = R"(<modulator name="pluck" association="Lead"><envelope>
  <attack unit="s" slope="linear">0.5</attack><decay unit="s" slope="exp">0.5</decay>
  <sustain unit="percent">50</sustain><release unit="s" slope="exp_inv">1</release></envelope>
  <intensity unit="float">0.75</intensity></modulator>)";
// The fraction 1/2 is the LFO's own period: 1 * 4 / 2 = 2 beats. The template adds periods that
// depend on the value of controller 74.
const std::string kLfo = R"(<modulator name="wobble" association="Bass"><lfo><wave>saw</wave>
  <tempo><numerator>1</numerator><denominator>2</denominator>
  <controller><cc>74</cc><template file="lfo_template.xml" /></controller></tempo></lfo></modulator>)";
// The T after the 16 marks a triplet, which shortens the step to two thirds of its plain length.
const std::string kArp = R"(<modulator name="arp" association="Lead"><arp><pattern>updown</pattern>
  <octaves>2</octaves><numerator>1</numerator><denominator>16T</denominator></arp></modulator>)";

TEST(ModulatorDefinitions, AttachesEnvelopesLfosAndArpeggiatorsToTheirTracks) {
    const std::unique_ptr<NoteData> notes = load_modulators(kEnvelope + kLfo + "<comment association=\"Bass\" />" + kArp);
    const NoteTrack& bass = notes->tracks[0];
    const NoteTrack& lead = notes->tracks[1];
    // The comment element also names Bass, but it is no known kind of modulator and adds nothing,
    // so Bass has only its LFO. Lead gets the envelope and the arpeggiator in the order of their
    // definitions, which the indexes below rely on.
    ASSERT_EQ(bass.modulators.size(), 1u);
    ASSERT_EQ(lead.modulators.size(), 2u);

    const auto& envelope = dynamic_cast<const ADSR&>(*lead.modulators[0]);
    EXPECT_NEAR(envelope.attack, 1.0f, 1e-6);  // 0.5 s at 120 BPM
    EXPECT_EQ(envelope.attack_slope, ADSR::kSlopeLinear);
    EXPECT_NEAR(envelope.decay, 1.0f, 1e-6);
    EXPECT_EQ(envelope.decay_slope, ADSR::kSlopeExp);
    EXPECT_NEAR(envelope.sustain, 0.5f, 1e-6);
    // One second is two beats at 120 BPM.
    EXPECT_NEAR(envelope.release, 2.0f, 1e-6);
    EXPECT_EQ(envelope.release_slope, ADSR::kSlopeExpInv);
    EXPECT_EQ(envelope.intensity, 0.75);

    const auto& lfo = dynamic_cast<const LFO&>(*bass.modulators[0]);
    EXPECT_EQ(lfo.wave, LFO::kWaveSaw);
    EXPECT_EQ(lfo.controller, 74);
    EXPECT_EQ(lfo.period, 2.0);
    // The LFO definition has no intensity element, so this is the default.
    EXPECT_EQ(lfo.intensity, 1.0);
    // The three vectors run in parallel: entry i of the minimum, the maximum and the period
    // describes one range. The bounds are inclusive and adjoin without a gap from 0 to 127, so
    // every controller value finds a period.
    EXPECT_EQ(lfo.range_min, (std::vector<uint8_t>{0, 32, 64}));
    EXPECT_EQ(lfo.range_max, (std::vector<uint8_t>{31, 63, 127}));
    ASSERT_EQ(lfo.range_period.size(), 3u);
    EXPECT_EQ(lfo.range_period[0], 1.0);
    EXPECT_NEAR(lfo.range_period[1], 1.0 / 3.0, 1e-12);
    EXPECT_EQ(lfo.range_period[2], 1.5);

    const auto& arp = dynamic_cast<const Arp&>(*lead.modulators[1]);
    EXPECT_EQ(arp.pattern, Arp::kPatternUpDown);
    EXPECT_EQ(arp.octaves, 2);
    // A sixteenth is 4 / 16 = 0.25 beats, and the triplet takes two thirds of it, giving 1/6.
    EXPECT_NEAR(arp.period, 1.0 / 6.0, 1e-12);
}

// At 60 BPM a second is exactly one beat, so the same definition gives half the beat counts of the
// test above: 0.5 s becomes 0.5 beats instead of 1.
TEST(ModulatorDefinitions, EnvelopeTimesFollowTheFinalTempo) {
    const std::unique_ptr<NoteData> notes = load_modulators(kEnvelope, 60.0);
    const auto& envelope = dynamic_cast<const ADSR&>(*notes->tracks[1].modulators[0]);
    EXPECT_NEAR(envelope.attack, 0.5f, 1e-6);
    EXPECT_NEAR(envelope.release, 1.0f, 1e-6);
}

// Text that is present but not numeric leaves the default in place: 1 s for the attack and 1
// percent for the sustain. This differs from empty text, which is refused with "sscanf failed" in
// the table below.
TEST(ModulatorDefinitions, NumbersThatAreNoNumbersKeepTheirDefaults) {
    const std::unique_ptr<NoteData> notes = load_modulators(R"(<m association="Lead"><envelope>
      <attack unit="s" slope="linear">soon</attack><decay unit="s" slope="linear">0</decay>
      <sustain unit="percent">half</sustain><release unit="s" slope="linear">0</release></envelope></m>)");
    const auto& envelope = dynamic_cast<const ADSR&>(*notes->tracks[1].modulators[0]);
    EXPECT_NEAR(envelope.attack, 2.0f, 1e-6);  // 1 s
    EXPECT_NEAR(envelope.sustain, 0.01f, 1e-8);  // 1 percent
}

TEST(ModulatorDefinitions, RefusesDefinitionsItCannotUse) {
    // These helpers build definitions that are valid except for the pieces passed in, so a case
    // can break one element while the rest stays readable.
    auto lfo_with = [](const std::string& wave, const std::string& tempo) {
        return "<m name=\"w\" association=\"Bass\"><lfo>" + wave + "<tempo>" + tempo + "</tempo></lfo></m>";
    };
    const std::string wave = "<wave>sine</wave>";
    const std::string fraction = "<numerator>1</numerator><denominator>4</denominator>";
    auto controller = [](const std::string& cc, const std::string& file) {
        return "<controller><cc>" + cc + "</cc><template file=\"" + file + "\" /></controller>";
    };
    // Decay and release are fixed and valid, which leaves the attack and the sustain as the only
    // possible causes of a refusal.
    auto envelope = [](const std::string& attack, const std::string& sustain) {
        return "<m association=\"Lead\"><envelope>" + attack + "<decay unit=\"s\" slope=\"linear\">1</decay>" + sustain +
               "<release unit=\"s\" slope=\"linear\">1</release></envelope></m>";
    };
    const std::string attack = "<attack unit=\"s\" slope=\"linear\">1</attack>";
    const std::string sustain = "<sustain unit=\"percent\">50</sustain>";
    struct Case {
        std::string definitions;
        std::string message;
    };
    // Several cases also pin the order of the checks. The track is looked up before the kind of
    // modulator matters, so an unknown kind on a missing track still reports the track. The wave
    // is read before the tempo, so an LFO lacking both complains about the wave. A controller
    // beside the tempo element instead of inside it counts as absent. The narrow template is
    // readable in itself, but Bass sends 100 on controller 74 at beat 3, and loading fails because
    // no range covers that value.
    const std::vector<Case> cases = {
        {"<m name=\"pad\" association=\"Strings\"><lfo /></m>", "Could not find track Strings for modulator pad"},
        {"<m name=\"pad\" association=\"Strings\"><unknown /></m>", "Could not find track Strings for modulator pad"},
        {"<m name=\"pad\"><lfo /></m>", "Modulator pad has no association"},
        {lfo_with("<wave>square</wave>", ""), "Unrecognized LFO wave type: square"},
        {lfo_with("", ""), "Assert failed\n<lfo> has no element <wave>."},
        {"<m association=\"Bass\"><lfo>" + wave + "</lfo></m>", "Assert failed\n<lfo> has no element <tempo>."},
        {lfo_with(wave, "<numerator>1</numerator>"), "Assert failed\n<tempo> has no element <denominator>."},
        {lfo_with(wave, "<numerator></numerator><denominator>4</denominator>"), "sscanf failed"},
        {lfo_with(wave, "<numerator>1</numerator><denominator> </denominator>"), "sscanf failed"},
        {lfo_with(wave, fraction), "Assert failed\n<tempo> has no element <controller>."},
        {"<m association=\"Bass\"><lfo>" + wave + "<tempo>" + fraction + "</tempo>" +
             controller("74", "lfo_template.xml") + "</lfo></m>",
         "Assert failed\n<tempo> has no element <controller>."},
        {lfo_with(wave, fraction + "<controller><cc /></controller>"), "sscanf failed"},
        {lfo_with(wave, fraction + "<controller><cc>74</cc></controller>"), "Assert failed\n<controller> has no element <template>."},
        {lfo_with(wave, fraction + "<controller><cc>74</cc><template /></controller>"),
         "Missing attribute 'file' of <template> in a modulator definition"},
        {lfo_with(wave, fraction + controller("200", "lfo_template.xml")), "LFO controller 200 is out of range 0..127"},
        {lfo_with(wave, fraction + controller("74", "narrow_template.xml")),
         "Controller 74 of track 'Bass' takes the value 100 at beat 3, which no range of "
         "tests/util/music/notes/fixtures/narrow_template.xml covers"},
        {envelope("<attack unit=\"ms\" slope=\"linear\">1</attack>", sustain), "Unrecognized unit type: ms"},
        {envelope("<attack unit=\"s\" slope=\"log\">1</attack>", sustain), "Unrecognized slope type: log"},
        {envelope("<attack slope=\"exp\">1</attack>", sustain),
         "Missing attribute 'unit' of <attack> in a modulator definition"},
        {envelope("<attack unit=\"s\">1</attack>", sustain),
         "Missing attribute 'slope' of <attack> in a modulator definition"},
        {envelope("<attack unit=\"s\" slope=\"linear\" />", sustain), "sscanf failed"},
        {envelope(attack, "<sustain unit=\"s\">50</sustain>"), "Unrecognized unit type: s"},
        {envelope(attack, ""), "Assert failed\n<envelope> has no element <sustain>."},
        {envelope(attack, "<sustain unit=\"percent\">1e300</sustain>"), "<sustain> 1e300 is out of range"},
        {"<m association=\"Lead\"><arp><pattern>random</pattern></arp></m>", "Unrecognized arp pattern: random"},
        {"<m association=\"Lead\"><arp><pattern>up</pattern><numerator>1</numerator><denominator>4</denominator></arp></m>",
         "Assert failed\n<arp> has no element <octaves>."},
        {"<m association=\"Lead\"><arp><pattern>up</pattern><octaves>1</octaves><numerator>1</numerator></arp></m>",
         "Assert failed\n<arp> has no element <denominator>."},
        {"<m association=\"Lead\"><arp><pattern>up</pattern><octaves /><numerator>1</numerator>"
         "<denominator>4</denominator></arp></m>",
         "sscanf failed"},
        {"<m association=\"Lead\"><arp><pattern>down</pattern><octaves>1</octaves><numerator>1</numerator>"
         "<denominator>4</denominator></arp><intensity unit=\"percent\">5</intensity></m>",
         "Unexpected intensity unit: "},
        {"<m association=\"Lead\"><arp><pattern>down</pattern><octaves>1</octaves><numerator>1</numerator>"
         "<denominator>4</denominator></arp><intensity unit=\"float\"></intensity></m>",
         "sscanf failed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load_error([&] { load_modulators(c.definitions); }), c.message) << c.definitions;
    }
    // The intensity of a definition of unknown kind is not read.
    EXPECT_EQ(load_error([&] { load_modulators("<m association=\"Lead\"><intensity unit=\"x\" /></m>"); }), "(loaded)");
}

// Loading a template adds to the ranges already present, so the range 0 to 9 stays first. The
// maximum 0x7f shows that hexadecimal is accepted and means 127.
TEST(ModulatorTemplates, AppendsRangesAndRefusesBrokenFiles) {
    LFO lfo(LFO::kWaveSine, 1, 1, 4, false);
    lfo.range_min = {0};
    lfo.range_max = {9};
    lfo.range_period = {4.0};
    append_template_ranges(bytes_of("<unit><template><range><min>10</min><max>0x7f</max><value><numerator>3</numerator>"
                                    "<denominator>8t</denominator></value></range></template></unit>"),
                           "t.xml", lfo);
    EXPECT_EQ(lfo.range_min, (std::vector<uint8_t>{0, 10}));
    EXPECT_EQ(lfo.range_max, (std::vector<uint8_t>{9, 127}));
    // The doubles are compared exactly, so the expected value repeats the order of the arithmetic:
    // 3 * 4 / 8 = 1.5 beats, times two thirds for the lowercase triplet mark, about 1 beat.
    EXPECT_EQ(lfo.range_period, (std::vector<double>{4.0, 3 * 4.0 / 8 * 0.6666666666666666}));

    // The maximum is fixed at 127, which is where the 127 in the message about the denominator
    // comes from.
    auto range = [](const std::string& min, const std::string& numerator, const std::string& denominator) {
        return "<unit><template><range><min>" + min + "</min><max>127</max><value><numerator>" + numerator +
               "</numerator><denominator>" + denominator + "</denominator></value></range></template></unit>";
    };
    struct Case {
        std::string xml;
        std::string message;
    };
    // Templates are stricter than definitions: text such as "low" is refused here instead of
    // falling back to a default. A lone "t" is a triplet mark without a number and is refused too.
    // Bounds may reach 255, more than the 127 allowed for a controller number.
    const std::vector<Case> cases = {
        {"<unit><template>", "Could not load t.xml. Error='Error reading Element value.'. Exiting."},
        {"<unit />", "Assert failed\n<unit> has no element <template>."},
        {"<unit><template /></unit>", "Assert failed\n<template> has no element <range>."},
        {"<unit><template><range><min>0</min><max>1</max><value /></range></template></unit>", "Assert failed\n<value> has no element <numerator>."},
        {range("0", "", "4"), "sscanf failed"},
        {range("", "1", "4"), "sscanf failed"},
        {range("0", "1", "t"), "Template t.xml: <denominator> 't' is not a number"},
        {range("low", "1", "4"), "Template t.xml: <min> 'low' is not a number"},
        {range("300", "1", "4"), "Template t.xml: <min> 300 is out of range 0..255"},
        {range("0", "1", "0"), "Template t.xml: range 0..127 has the denominator 0"},
    };
    for (const Case& c : cases) {
        // One LFO serves all the cases, and its ranges are not looked at again, so nothing here
        // says what a refused template leaves behind in it.
        EXPECT_EQ(load_error([&] { append_template_ranges(bytes_of(c.xml), "t.xml", lfo); }), c.message) << c.xml;
    }
}

}  // namespace
