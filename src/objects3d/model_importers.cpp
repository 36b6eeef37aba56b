#include "objects3d/model_importers.h"

#include <stdexcept>

namespace {

void MissingGLTFImporter(const std::string& /*path*/, ModelData& /*model*/, bool /*addFileNode*/, bool /*check*/) {
    throw std::runtime_error("No glTF importer in this build");
}

void MissingFBXImporter(const std::string& /*path*/, ModelData& /*model*/) {
    throw std::runtime_error("No FBX importer in this build");
}

}  // namespace

ModelImporters& Objects3DModelImporters() {
    static ModelImporters importers{MissingGLTFImporter, MissingFBXImporter};
    return importers;
}
