/*
 * Picks the reader for one file by its format and brings the different ways of refusing to the
 * same fatal exit. Models go to ImportWithoutGL first and return; the other formats run inside
 * EndingExceptionsAsTheEngine, the outermost net for std::exception. Within it, load errors pass
 * through exit_on_load_error, SVG and data pack errors are caught beside their readers, and a
 * track file reports its refusal as a string in the result. A music description takes two steps,
 * since its modulator definitions need the tracks and tempo derived from the parsed description.
 */
#include "read_outside_file.h"

#include <tinyxml.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "import_without_gl.h"
#include "util/data/data.h"
#include "util/data/data_pack.h"
#include "util/log/exit_msg.h"
#include "util/music/modulators/lfo.h"
#include "util/music/notes/als_reader.h"
#include "util/music/notes/midi_reader.h"
#include "util/music/notes/modulator_definitions.h"
#include "util/music/notes/modulator_templates.h"
#include "util/music/notes/music_description.h"
#include "util/music/notes/music_load_error.h"
#include "util/music/notes/note_data.h"
#include "util/music/track_file.h"
#include "util/vectorengine/svg_error.h"
#include "util/vectorengine/svg_reader.h"

namespace {

// Relative to the working directory, so the run has to start where this path resolves.
constexpr const char* kTemplateFixture = "tests/util/music/notes/fixtures/lfo_template.xml";

// A file that can't be opened gives an empty vector and no error, so the reader that gets the
// bytes has to judge them.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the engine's entry does with an exception a load lets through (the data-file layer's, the
// number readers'): the fatal exit with its text.
template <typename Read>
void EndingExceptionsAsTheEngine(Read&& read) {
    // Exceptions not derived from std::exception pass through to the caller.
    try {
        read();
    } catch (const std::exception& error) {
        ExitMsg(__FILE__, __LINE__, "Caught Exception in main: {}", error.what());
    }
}

void ReadMusicDescription(const std::string& path) {
    {
        const MusicDescription description = exit_on_load_error([&] { return load_music_description(path); });
        NoteData notes;
        // The tracks have to exist before the definitions are loaded against them. Definitions
        // without an "association" add none, and two sharing one give two tracks of the same name.
        for (const TiXmlElement* definition = description.first_modulator; definition != nullptr;
             definition = definition->NextSiblingElement()) {
            if (const char* association = definition->Attribute("association")) {
                NoteTrack track;
                track.name = association;
                notes.tracks.push_back(std::move(track));
            }
        }
        // Without a multiplier the tempo is 120; a multiplier of 1.5 gives 180.
        const double bpm = 120.0 * description.bpm_multiplier.value_or(1.0);
        const std::vector<uint8_t> templateText = FileBytes(kTemplateFixture);
        exit_on_load_error([&] {
            load_modulator_definitions(description.first_modulator, description.folder, bpm, notes,
                                       [&](const std::string& templatePath, Modulator& modulator) {
                                           // Whatever path a definition names, the ranges come
                                           // from the fixture's text; the path is only passed
                                           // along.
                                           append_template_ranges(templateText, templatePath, modulator);
                                       });
        });
    }
}

}  // namespace

void ReadOutsideFile(const std::string& path, FileFormat format) {
    // Returns before the exception net below is set up, so an exception leaving the importer would
    // reach this function's caller.
    if (const std::optional<ModelFormat> model = ModelFormatOf(format)) {
        ImportWithoutGL(path, *model);
        return;
    }
    EndingExceptionsAsTheEngine([&] {
        switch (format) {
            case FileFormat::MusicDescription: ReadMusicDescription(path); break;
            case FileFormat::ModulatorTemplate: {
                LFO modulator(LFO::kWaveSine, 74, 1, 4, false);
                exit_on_load_error([&] { load_template_file(path, modulator); });
                break;
            }
            case FileFormat::LiveSet: exit_on_load_error([&] { return parse_als(path); }); break;
            case FileFormat::LiveSetText:
                exit_on_load_error([&] { return parse_als_text(DataFile::load(path, "rb", true), path); });
                break;
            case FileFormat::Midi: exit_on_load_error([&] { return load_midi(path); }); break;
            case FileFormat::Svg: {
                // The string_view below points into this vector, which therefore has to outlive
                // the read; the size is passed because the bytes carry no terminator.
                const std::vector<uint8_t> bytes = DataFile::load(path, "rb", true);
                // Caught here so that the exit text is the error's own, without the prefix the
                // outer handler adds.
                try {
                    (void)Vectors::readSvgText(
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path,
                        16.0f / 9.0f);
                } catch (const Vectors::SvgError& error) {
                    ExitMsg(__FILE__, __LINE__, std::string_view(error.what()));
                }
                break;
            }
            case FileFormat::TrackFile: {
                // Refusal arrives as a non-empty error string, not an exception, so it has to be
                // tested for.
                const TrackFileContents contents = decode_track_file(FileBytes(path));
                if (!contents.error.empty())
                    ExitMsg(__FILE__, __LINE__, "Refused track file {}: {}", path, contents.error);
                break;
            }
            case FileFormat::DataPack: try { (void)datapack::read_file(path);
                } catch (const datapack::PackError& error) {
                    ExitMsg(__FILE__, __LINE__, std::string_view(error.what()));
                }
                break;
            // Formats without a case here are not read, and the call returns normally.
            default: break;
        }
    });
}
