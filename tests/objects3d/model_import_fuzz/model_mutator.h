// Deterministic, format-aware mutations of model files for the importers' fuzz run: the same seed
// gives the same file on every machine, so a failure found in CI can be made again.
//
//   FuzzRandom random(seed);
//   std::vector<uint8_t> bytes = MutateModel(seedFile, ModelFormat::Glb, random);
//
// glTF JSON is mutated as a document (numbers set to edge values, strings swapped for the format's
// own words, arrays fanned out or emptied, lists made far longer than the file's bytes justify,
// members dropped or added, arrays and objects nested 100,000 deep, "asset" and "version" given
// twice), GLB files by chunk (the JSON chunk as a document with consistent
// lengths, the binary chunk's bytes, lying chunk lengths, cuts), binary FBX by record (property
// values and array headers, records dropped, fanned out or nested deep, UV layers emptied of their
// arrays, with consistent or lying end offsets), text FBX by token and line (and UV arrays taken out).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FuzzRandom {
public:
    explicit FuzzRandom(uint64_t seed) : _state(seed) {}
    uint64_t Next();
    // A value in [0, bound) (bound > 0).
    uint64_t Below(uint64_t bound) { return Next() % bound; }
    bool OneIn(uint64_t n) { return Below(n) == 0; }

private:
    uint64_t _state;
};

enum class ModelFormat { Gltf, Glb, Fbx };

// The format a file's extension names; false for other files.
bool FormatOfPath(const std::string& path, ModelFormat& format);

// One to a few mutations of the file.
std::vector<uint8_t> MutateModel(const std::vector<uint8_t>& file, ModelFormat format, FuzzRandom& random);

// Flipped bytes, edge values written over four of them, or a cut, from `from` on.
void MutateBytes(std::vector<uint8_t>& bytes, size_t from, FuzzRandom& random);

// A text glTF file with its external buffers and images (read relative to `folder`) inlined as
// data URIs, so that the file and its mutations stand alone; unreadable references stay as they are.
std::vector<uint8_t> InlineGltfReferences(const std::vector<uint8_t>& file, const std::string& folder);
