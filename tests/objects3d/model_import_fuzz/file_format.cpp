/*
 * Maps the fuzz run's file formats to run names, file extensions and model formats, and finds a
 * format again from a path and its bytes. Most extensions settle the format alone; for ".xml" the
 * root element is asked first and the file name's suffix second. The suffixes looked for there are
 * the ones the extension table hands out, so the two must change together. The functions keep no
 * state.
 */
#include "file_format.h"

#include <algorithm>
#include <filesystem>

namespace {

// The first element's name ("" without one): declarations, comments and other markup skipped.
std::string RootElement(const std::vector<uint8_t>& bytes) {
    // Only the first 4096 bytes are searched, so a root element that starts later counts as none.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 4096));
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        const size_t name = i + 1;
        // In "<?xml version='1.0'?><unit a='1'>" the first '<' is passed over for its '?', and the
        // second yields "unit".
        if (name < text.size() && text[name] != '?' && text[name] != '!' && text[name] != '/') {
            const size_t end = text.find_first_of(" \t\r\n/>", name);
            // A name that runs to the end of the searched text has no delimiter after it and is
            // taken whole.
            return std::string(text.substr(name, end == std::string_view::npos ? std::string_view::npos : end - name));
        }
    }
    return "";
}

}  // namespace

bool IsFuzzRun(std::string_view run) {
    return std::find(std::begin(kFuzzRuns), std::end(kFuzzRuns), run) != std::end(kFuzzRuns);
}

std::string_view RunOf(FileFormat format) {
    // Without a default, a compiler can warn about an enumerator left out; the empty name after
    // the switch serves values outside the enumeration.
    switch (format) {
        case FileFormat::Gltf:
        case FileFormat::Glb: return "gltf";
        case FileFormat::Fbx: return "fbx";
        case FileFormat::MusicDescription:
        case FileFormat::ModulatorTemplate: return "music";
        case FileFormat::LiveSet:
        case FileFormat::LiveSetText: return "als";
        case FileFormat::Midi: return "midi";
        case FileFormat::Svg: return "svg";
        case FileFormat::TrackFile: return "track";
        case FileFormat::DataPack: return "pack";
    }
    return "";
}

std::optional<FileFormat> FormatOfFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The extension keeps its dot and its case, and is only the last one: "7-music.xml" gives
    // ".xml", while ".XML" matches nothing below.
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".gltf")
        return FileFormat::Gltf;
    if (extension == ".glb")
        return FileFormat::Glb;
    if (extension == ".fbx")
        return FileFormat::Fbx;
    if (extension == ".als")
        return FileFormat::LiveSet;
    if (extension == ".mid")
        return FileFormat::Midi;
    if (extension == ".svg")
        return FileFormat::Svg;
    if (extension == ".track")
        return FileFormat::TrackFile;
    if (extension == ".brv")
        return FileFormat::DataPack;
    if (extension != ".xml")
        return std::nullopt;
    const std::string root = RootElement(bytes);
    if (root == "modulators")
        return FileFormat::MusicDescription;
    if (root == "unit")
        return FileFormat::ModulatorTemplate;
    if (root == "Ableton")
        return FileFormat::LiveSetText;
    // A mutated input whose root changed: the file's name says what it was made from.
    const std::string stem = std::filesystem::path(path).stem().string();
    // The stem of "7-template.xml" is "7-template". The mark may stand anywhere in it, and the
    // first of the three tests that matches wins.
    if (stem.find("-template") != std::string::npos)
        return FileFormat::ModulatorTemplate;
    if (stem.find("-liveset") != std::string::npos)
        return FileFormat::LiveSetText;
    if (stem.find("-music") != std::string::npos)
        return FileFormat::MusicDescription;
    return std::nullopt;
}

const char* Extension(FileFormat format) {
    switch (format) {
        case FileFormat::Gltf: return ".gltf";
        case FileFormat::Glb: return ".glb";
        case FileFormat::Fbx: return ".fbx";
        case FileFormat::MusicDescription: return "-music.xml";
        case FileFormat::ModulatorTemplate: return "-template.xml";
        case FileFormat::LiveSet: return ".als";
        case FileFormat::LiveSetText: return "-liveset.xml";
        case FileFormat::Midi: return ".mid";
        case FileFormat::Svg: return ".svg";
        case FileFormat::TrackFile: return ".track";
        case FileFormat::DataPack: return ".brv";
    }
    return "";
}

std::optional<ModelFormat> ModelFormatOf(FileFormat format) {
    switch (format) {
        case FileFormat::Gltf: return ModelFormat::Gltf;
        case FileFormat::Glb: return ModelFormat::Glb;
        case FileFormat::Fbx: return ModelFormat::Fbx;
        // No value means that the model mutator does not apply, which sends MutateFile on to its
        // own mutators.
        default: return std::nullopt;
    }
}
