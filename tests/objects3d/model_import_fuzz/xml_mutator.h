// Structure mutations of XML text for the fuzz run of the engine's XML readers (music descriptions,
// modulator templates, Live sets, SVG drawings): elements nested far deeper than any file needs,
// elements and attributes given twice or thousands of times, names and values made very long,
// numbers made huge or malformed, entities, character references, CDATA and comments put in, element
// names swapped for others of the same file, and plain byte flips and cuts.
#pragma once

#include <cstdint>
#include <string>

#include "model_mutator.h"

std::string MutateXml(const std::string& text, FuzzRandom& random);
