// The music description's side of the music clock: the description, its note data and the
// modulators. The readers live in util/music/notes and refuse bad input with a MusicLoadError,
// which ends the program here through the fatal-error exit.
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/music/music.h"
#include "util/music/notes/als_reader.h"
#include "util/music/notes/midi_reader.h"
#include "util/music/notes/modulator_definitions.h"
#include "util/music/notes/modulator_templates.h"
#include "util/music/notes/music_description.h"
#include "util/music/notes/music_load_error.h"
#include "util/music/notes/note_data.h"

void Music::load_xml(const std::string& path) {
    if (dummy) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    const MusicDescription description = exit_on_load_error([&] { return load_music_description(path); });
    load_stream(description.stream_path);
    if (description.note_data_extension == ".mid") {
        load_midi_notes(description.note_data_path);
    } else {
        load_als_notes(description.note_data_path);
    }
    if (description.bpm_multiplier) {
        bpm *= *description.bpm_multiplier;
    }
    LogVerbose("  Loading Modulators...");
    load_xml_modulators(description.first_modulator, description.folder);
    LogVerbose("  Done loading {}", path);
}

void Music::load_modulator_templates(const std::string& path, Modulator& modulator) {
    if (dummy) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    exit_on_load_error([&] { load_template_file(path, modulator); });
}

void Music::load_xml_modulators(const TiXmlElement* element, const std::string& folder) {
    if (dummy) {
        ExitMsg(__FILE__, __LINE__, "Dummy mode in load_xml_modulators");
    }
    // Without note data no definition finds its track.
    NoteData no_notes;
    NoteData& tracks = notes != nullptr ? *notes : no_notes;
    exit_on_load_error([&] {
        load_modulator_definitions(element, folder, bpm, tracks, [this](const std::string& path, Modulator& modulator) {
            load_modulator_templates(path, modulator);
        });
    });
}
