// The parser's header with the settings every user of it must share (the model layout depends on
// the JSON back end). Include only from the importer's own sources.
#pragma once

#ifndef TINYGLTF_USE_RAPIDJSON
#define TINYGLTF_USE_RAPIDJSON
#endif
#ifndef TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#endif
// The JSON back end's headers by their installed paths.
#ifndef TINYGLTF_NO_INCLUDE_RAPIDJSON
#define TINYGLTF_NO_INCLUDE_RAPIDJSON
#endif
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/rapidjson.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <tiny_gltf.h>
