#include "objects3d/model_importers.h"

#include <stdexcept>

#include "objects3d/gltf_loader/gltf_loader.h"

namespace {

void MissingFBXImporter(const std::string& /*path*/, ModelData& /*model*/) {
    throw std::runtime_error("No FBX importer in this build");
}

}  // namespace

ModelImporters& Objects3DModelImporters() {
    static ModelImporters importers{ImportGLTF, MissingFBXImporter};
    return importers;
}
