/*
 * Keeps the process-wide pair of importers, built on first call and replaceable through the
 * returned reference.
 */
#include "objects3d/model_importers.h"

#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/gltf_loader/gltf_loader.h"

ModelImporters& Objects3DModelImporters() {
    static ModelImporters importers{ImportGLTF, fbx::ImportFBX};
    return importers;
}
