#include "objects3d/model_importers.h"

#include <stdexcept>

#include "objects3d/fbx/fbx_loader.h"

namespace {

void MissingGLTFImporter(const std::string& /*path*/, ModelData& /*model*/, bool /*addFileNode*/, bool /*check*/) {
    throw std::runtime_error("No glTF importer in this build");
}

}  // namespace

ModelImporters& Objects3DModelImporters() {
    static ModelImporters importers{MissingGLTFImporter, fbx::ImportFBX};
    return importers;
}
