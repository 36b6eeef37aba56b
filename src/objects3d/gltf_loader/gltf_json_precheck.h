// What a glTF file's JSON may ask of the parser, checked in one streaming read before the parser
// runs, and the only read of the JSON besides the parser's own (the parser alone would recurse
// through any depth of nesting until the stack runs out, take gigabytes for a few megabytes of
// empty list entries, import a glTF 1.0 file as an empty scene, half-read a file that needs an
// extension it cannot read, and take the address of an image's bytes before it checks the view):
//
//   GltfUnfoldBudget budget(fileBytes);
//   const GltfJsonReading reading = gltf_check_json(json, jsonSize, budget);   // throws GltfRefusal
//   if (reading.TooDeep()) ... refuse with gltf_nesting_error(reading.depth)
//
// The parser's model is charged to the import's budget (gltf_unfold_budget.h) at a generous
// estimate: every entry of a list the parser turns into a structure costs twice that structure
// (its list grows by doubling), every other JSON value the largest form the parser gives one value
// (a named generic value), every value a slot in the parser's own document, and every string its
// bytes twice. Text that is not JSON is read on as far as it goes (gltf_json_scan.h) and left to
// the parser, which refuses it in its own words, unless it nests too deeply for the parser to reach
// its fault or a check refuses it first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "objects3d/gltf_loader/gltf_unfold_budget.h"
#include "util/nesting_bound.h"

// The glTF extensions the importer reads; a file that requires any other is refused.
inline constexpr std::array<std::string_view, 1> kGltfExtensionsRead{"KHR_lights_punctual"};

struct GltfJsonReading {
    int32_t depth = 0;  // the deepest nesting of arrays and objects (the top object is 1)
    // The entries of the top object's lists the parser fills one by one, for room made ahead
    // (counted within the budget's estimate).
    uint64_t accessors = 0;
    uint64_t bufferViews = 0;
    uint64_t meshes = 0;
    uint64_t nodes = 0;
    bool TooDeep() const { return depth > kMaxTextNesting; }
};

// Reads the JSON once, without recursion, and refuses (GltfRefusal) what the parser would read
// wrongly or could not afford: an "asset.version" that is not 2.x, an "extensionsRequired" entry
// outside kGltfExtensionsRead, an image in a buffer view outside the byte length its buffer
// declares, a member the checks read given twice (the parser reads the first, JSON readers differ),
// and lists whose parsed model would not fit in `budget`. JSON nested deeper than kMaxTextNesting
// is not checked further: the caller refuses it. `json` is a text file's bytes or a binary file's
// JSON chunk.
GltfJsonReading gltf_check_json(const uint8_t* json, size_t size, GltfUnfoldBudget& budget);

// The reason given for JSON nested `depth` levels deep.
std::string gltf_nesting_error(int32_t depth);
