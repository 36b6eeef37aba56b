// The importers' production entry without GL: the glTF or FBX importer into a fresh store, with
// textures that keep their decoded pixels instead of becoming GL objects, then the GL-free part of
// the world's post-load work (the bounding box of every primitive, the vertex lists and morph
// texels its first upload would send).
#pragma once

#include <string>

#include "model_mutator.h"

// Imports the file; a refusal ends the process through the engine's fatal exit.
void ImportWithoutGL(const std::string& path, ModelFormat format);
