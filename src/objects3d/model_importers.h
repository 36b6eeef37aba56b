// The importers that Objects3D::LoadGLTF and Objects3D::LoadFBX run over a world's store.
//
// Each entry fills the store from one file inside the call (errors inside are the importer's own
// fatal exits or exceptions). The glTF entry is the glTF importer; until the FBX importer is part of the build its entry throws
// std::runtime_error naming what is missing; tests swap entries for fakes.
#pragma once

#include <string>

class ModelData;

using GLTFImporter = void (*)(const std::string& path, ModelData& model, bool addFileNode, bool check);
using FBXImporter = void (*)(const std::string& path, ModelData& model);

struct ModelImporters {
    GLTFImporter gltf = nullptr;
    FBXImporter fbx = nullptr;
};

// The process-wide entries (never null after start-up; a null entry is treated as missing).
ModelImporters& Objects3DModelImporters();
