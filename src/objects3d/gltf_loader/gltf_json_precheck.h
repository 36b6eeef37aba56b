// What a glTF file's JSON may ask of the parser, checked in one streaming read before the parser
// runs (the parser alone would take gigabytes for a few megabytes of empty list entries, import a
// glTF 1.0 file as an empty scene, and half-read a file that needs an extension it cannot read):
//
//   GltfUnfoldBudget budget(fileBytes);
//   gltf_check_json(json, jsonSize, budget);   // throws GltfRefusal
//
// The parser's model is charged to the import's budget (gltf_unfold_budget.h) at a generous
// estimate: every entry of a list the parser turns into a structure costs twice that structure
// (its list grows by doubling), every other JSON value the largest form the parser gives one value
// (a named generic value), every value a slot in the parser's own document, and every string its
// bytes twice. Unparsable JSON is left to the parser, which refuses it with its own words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "objects3d/gltf_loader/gltf_unfold_budget.h"

// The glTF extensions the importer reads; a file that requires any other is refused.
inline constexpr std::array<std::string_view, 1> kGltfExtensionsRead{"KHR_lights_punctual"};

// Refuses (GltfRefusal) an asset whose "asset.version" is not 2.x, an "extensionsRequired" entry
// outside kGltfExtensionsRead, and lists whose parsed model would not fit in `budget`, naming the
// version, the extension or the costliest list. `json` is a text file's bytes or a binary file's
// JSON chunk.
void gltf_check_json(const uint8_t* json, size_t size, GltfUnfoldBudget& budget);

// The estimated bytes the parser takes for the JSON (0 for JSON it cannot parse); for tests.
uint64_t gltf_parse_cost(const uint8_t* json, size_t size);
