// The engine's reading of one outside file, as it reads the kind in production, without GL:
//   models: the importers (import_without_gl.h);
//   music descriptions: the description, then its modulator definitions against note tracks named
//     after every definition's "association" (so that each definition is read in full), with the
//     templates they name read from the template fixture;
//   modulator templates, Live sets (gzip-compressed through the data-file layer, or plain), MIDI files,
//     SVG drawings, sync track files and data packs: their readers.
// A refusal ends in the engine's fatal exit. Where the engine refuses otherwise (a track file it logs
// and skips, the SVG and description number readers' exceptions, which end the program), the same
// text goes through the fatal exit here, so that the run counts every refusal alike.
#pragma once

#include <string>

#include "file_format.h"

void ReadOutsideFile(const std::string& path, FileFormat format);
