// Mutations of every kind of outside file the fuzz run feeds the engine, and the seeds it cannot
// find as files. Model files go to the model mutator (model_mutator.h), XML text to the XML one
// (xml_mutator.h); the binary formats are mutated by their structure, with counts and lengths that
// lie (and are sometimes kept consistent with the bytes, so that the reader gets past them):
//   MIDI: the header's length, track count and division, a track chunk's length, huge variable-length
//     quantities and meta-event lengths, tempo events, track chunks given again;
//   track files: the key count, rows out of order, values that are no numbers, unknown types, many keys;
//   data packs: the stated stream length, a chunk's name and data lengths and tag, empty names or names
//     with zero bytes, chunks given again, the compressed bytes;
//   gzip-compressed Live sets: the XML inside (compressed again), the trailer's size, the header's
//     flags and their fields, members back to back, cuts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_format.h"
#include "model_mutator.h"

std::vector<uint8_t> MutateFile(const std::vector<uint8_t>& file, FileFormat format, FuzzRandom& random);

// A data pack of the files (named by their path relative to `root`), as the engine writes one.
std::vector<uint8_t> MakePack(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);
