// The music description: a small XML file that names the audio, the note data (a Standard MIDI
// file or a Live set), a tempo multiplier and the modulators of the note tracks.
//
//   <modulators stream_filename="x.mp3" notedata_filename="x.mid" bpm_multiplier="0.5">
//     <modulator name="pad" association="Pads"> <envelope>...</envelope> </modulator>
//   </modulators>
//
// File names are relative to the description's own folder. parse_music_description() checks the
// root and its attributes and keeps the document, whose modulator definitions are read once the
// note data is loaded (modulator_definitions.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TiXmlDocument;
class TiXmlElement;

struct MusicDescription {
    MusicDescription();
    MusicDescription(MusicDescription&&) noexcept;
    MusicDescription& operator=(MusicDescription&&) noexcept;
    ~MusicDescription();

    std::string folder;
    // Folder + "stream_filename".
    std::string stream_path;
    // Folder + "notedata_filename" (or "mididata_filename" without it).
    std::string note_data_path;
    // ".mid" or ".als".
    std::string note_data_extension;
    std::optional<double> bpm_multiplier;
    // The parsed description and its first modulator definition (nullptr when there is none).
    std::unique_ptr<TiXmlDocument> document;
    const TiXmlElement* first_modulator = nullptr;
};

// Reads the description held in `text` (which may end with a terminating zero); `path` is where it
// was loaded from. Refusals are MusicLoadError; a "bpm_multiplier" that is no number throws
// std::invalid_argument or std::out_of_range as the standard conversion does.
MusicDescription parse_music_description(std::span<const uint8_t> text, const std::string& path);

// Reads a music description through the data-file layer.
MusicDescription load_music_description(const std::string& path);

// The folder of a path: up to and including its last "/", empty without one.
std::string description_folder(std::string_view path);

// A file name's extension with its dot ("" without one), as the file system sees it.
std::string file_extension(std::string_view name);
