// Entry point of the FBX document reader.
//
//   fbxdoc::IScene* scene = fbxdoc::loadScene(bytes.data(), bytes.size());
//   if (!scene) { /* not a readable FBX document */ }
//   ...
//   scene->destroy();
//
// The bytes are copied (the caller keeps its buffer); a file that starts with "Kaydara FBX Binary"
// is read as binary, anything else as ASCII. The result is null when the document cannot be read,
// with the reason in `error` when one is given; an allocation failure throws std::bad_alloc after
// cleaning up.
#pragma once

#include <cstdint>
#include <string>

#include "fbxdoc/scene.h"

namespace fbxdoc {

IScene* loadScene(const uint8_t* data, uint64_t size, std::string* error = nullptr);

}  // namespace fbxdoc
