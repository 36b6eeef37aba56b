/*
 * Parses a music description and resolves what it names, without opening the audio or the note
 * data. The loader reads the bytes and hands them to the parser, which checks the nesting and
 * syntax first, then the root and its attributes in turn, and throws at the first refusal. The
 * modulator elements are not interpreted here: the result keeps the document alive and points at
 * the first of them.
 */
#include "util/music/notes/music_description.h"

#include <cmath>
#include <filesystem>

#include <tinyxml.h>

#include "util/data/data.h"
#include "util/log/log.h"
#include "util/music/notes/description_numbers.h"
#include "util/music/notes/music_load_error.h"
#include "util/xml/xml_nesting.h"

// These are defined here rather than in the header because the header only declares TiXmlDocument,
// and the unique_ptr needs the complete type to destroy it.
MusicDescription::MusicDescription() = default;
MusicDescription::MusicDescription(MusicDescription&&) noexcept = default;
MusicDescription& MusicDescription::operator=(MusicDescription&&) noexcept = default;
MusicDescription::~MusicDescription() = default;

std::string description_folder(std::string_view path) {
    // "music/pad.xml" gives "music/" and "pad.xml" gives an empty string. The slash is kept, so a
    // file name can be appended directly.
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string file_extension(std::string_view name) {
    return std::filesystem::path(name).extension().string();
}

MusicDescription parse_music_description(std::span<const uint8_t> text, const std::string& path) {
    MusicDescription description;
    // The document lives on the heap, so its elements stay where they are when the description is
    // moved and first_modulator remains valid in the new owner.
    description.document = std::make_unique<TiXmlDocument>();
    const std::string_view xml(reinterpret_cast<const char*>(text.data()), text.size());
    const int32_t nesting = parse_bounded_xml(*description.document, xml);
    if (nesting > kMaxTextNesting) {
        throw_load_error(__FILE__, __LINE__, "Could not load {}. Error='{}'. Exiting.\n{}", path,
                         kNestingErrorDescription, nesting_refusal_line(path, nesting));
    }
    if (description.document->Error()) {
        throw_load_error(__FILE__, __LINE__, "Could not load {}. Error='{}'. Exiting.", path,
                         description.document->ErrorDesc());
    }
    description.folder = description_folder(path);

    const TiXmlElement* root = description.document->FirstChildElement("modulators");
    if (root == nullptr) {
        throw_load_error(__FILE__, __LINE__, "Assert failed\nMusic description {} has no root element \"modulators\".",
                         path);
    }
    const char* stream = root->Attribute("stream_filename");
    if (stream == nullptr) {
        throw_load_error(__FILE__, __LINE__, "Music description {} names no stream_filename", path);
    }
    description.stream_path = description.folder + stream;

    const char* note_data = root->Attribute("notedata_filename");
    if (note_data == nullptr) {
        note_data = root->Attribute("mididata_filename");
    }
    if (note_data == nullptr) {
        throw_load_error(__FILE__, __LINE__, "Can't find valid note data file!");
    }
    description.note_data_extension = file_extension(note_data);
    // The comparison is case-sensitive: ".MID" is refused.
    if (description.note_data_extension != ".mid" && description.note_data_extension != ".als") {
        throw_load_error(__FILE__, __LINE__, "Music format {} not supported", description.note_data_extension);
    }
    description.note_data_path = description.folder + note_data;

    if (const char* multiplier = root->Attribute("bpm_multiplier")) {
        // The conversion itself may throw for text that is no number; the test below handles
        // values that convert but cannot be used, such as 0, -1 or infinity.
        const double value = string_to_double(multiplier);
        // A multiplier of 0 or less would stop or reverse the beat clock.
        if (!std::isfinite(value) || !(value > 0.0)) {
            throw_load_error(__FILE__, __LINE__, "bpm_multiplier {} of {} is not a positive number", multiplier, path);
        }
        description.bpm_multiplier = value;
        LogVerbose("Found BPM multiplier {}", value);
    }
    // This points into the document, so it must not be used after the document is gone.
    description.first_modulator = root->FirstChildElement();
    return description;
}

MusicDescription load_music_description(const std::string& path) {
    return parse_music_description(DataFile::load(path, "rb", true), path);
}
