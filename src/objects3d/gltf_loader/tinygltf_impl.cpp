// The one compiled copy of the glTF parser. The image decoder itself is compiled with the texture
// module; the parser never writes files.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_USE_RAPIDJSON
#define TINYGLTF_NO_STB_IMAGE_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include "objects3d/gltf_loader/tinygltf_config.h"
