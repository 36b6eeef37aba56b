// GLTF_Loader: imports one glTF 2.0 file (".gltf" with its external files, or ".glb") into a
// world's scene store.
//
//   GLTF_Loader loader("data/models/car.glb", store, /*addFileNode=*/true, /*check=*/0);
//
// The whole import happens in the constructor; every failure ends the process with a message.
// Everything made is appended to the store, offset by what the store held before, so several files
// can share one store. Node names are "<file stem>-<node name>", made unique with "-1", "-2", ...
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects3d/gltf_loader/gltf_unfold_budget.h"

class ModelData;
class Texture;

namespace tinygltf {
class Model;
}

// Makes a texture from decoded pixels (3 or 4 8-bit channels, rows as decoded). The default makes
// a mipmapped, repeating GL texture and so needs a GL context; an import without GL keeps pixels.
using GltfTextureMaker = std::function<std::shared_ptr<Texture>(
    const std::string& name, const std::vector<uint8_t>& pixels, int32_t channels, int32_t width, int32_t height)>;
GltfTextureMaker GLTextureMaker();

class GLTF_Loader {
public:
    GLTF_Loader(std::string path, ModelData& model, bool addFileNode, uint8_t check,
                GltfTextureMaker textures = GLTextureMaker());

    void get_cameras(const tinygltf::Model& gltf, ModelData& model) const;
    void get_lights(const tinygltf::Model& gltf, ModelData& model) const;
    void get_materials(const tinygltf::Model& gltf, ModelData& model) const;
    void get_objects(const tinygltf::Model& gltf, ModelData& model) const;
    void get_nodes(const tinygltf::Model& gltf, ModelData& model, bool addFileNode);
    void get_animations(const tinygltf::Model& gltf, ModelData& model) const;

private:
    // Reads the file and its external files into the parser's model, after the checks that bound
    // what the parser may build, and decodes the images the model keeps in buffer views.
    void parse_file(tinygltf::Model& gltf, uint8_t check);

    std::string _path;
    int32_t _firstMesh = 0;
    int32_t _firstMaterial = 0;
    int32_t _firstCamera = 0;
    int32_t _firstLight = 0;
    int32_t _firstNode = 0;
    GltfTextureMaker _textures;
    // What the steps may still unfold from the file (accessor values, texture copies).
    mutable GltfUnfoldBudget _unfold{0};
};

// The importer entry of Objects3D (check is the parser's section-check mask for text files).
void ImportGLTF(const std::string& path, ModelData& model, bool addFileNode, bool check);
