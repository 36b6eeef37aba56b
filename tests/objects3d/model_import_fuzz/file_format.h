// The kinds of outside file the fuzz run feeds the engine's readers, grouped into the runs that
// `--format` names: gltf (.gltf, .glb), fbx, music (music descriptions and modulator templates),
// als (Live sets, gzip-compressed and plain), midi, svg, track (sync track files) and pack (data
// packs). XML files are told apart by their root element, or when that was mutated, by the name
// the run gave them ("-music.xml", "-template.xml", "-liveset.xml").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model_mutator.h"

enum class FileFormat : uint8_t {
    Gltf,
    Glb,
    Fbx,
    MusicDescription,
    ModulatorTemplate,
    LiveSet,      // gzip-compressed, as ".als" files are
    LiveSetText,  // the same XML, plain
    Midi,
    Svg,
    TrackFile,
    DataPack,
};

// The run's names, as `--format` takes them.
inline constexpr std::string_view kFuzzRuns[] = {"gltf", "fbx", "music", "als", "midi", "svg", "track", "pack"};

bool IsFuzzRun(std::string_view run);

// The run a format belongs to.
std::string_view RunOf(FileFormat format);

// The format of a file by its extension and, for XML, its root element; nothing for other files.
std::optional<FileFormat> FormatOfFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The extension the run's inputs of this format are written with.
const char* Extension(FileFormat format);

// The model importer's format, for the three model formats.
std::optional<ModelFormat> ModelFormatOf(FileFormat format);
