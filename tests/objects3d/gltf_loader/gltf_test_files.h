// Small glTF files written by the tests: a binary blob with the JSON that describes it, saved as a
// ".gltf" with an external ".bin" or packed into a ".glb".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

struct GltfBlob {
    std::vector<uint8_t> bytes;
    // Appends the values 4-byte aligned and returns their byte offset.
    template <typename T>
    size_t Add(const std::vector<T>& values) {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        const size_t offset = bytes.size();
        const auto* raw = reinterpret_cast<const uint8_t*>(values.data());
        bytes.insert(bytes.end(), raw, raw + values.size() * sizeof(T));
        return offset;
    }
};

// The data layer reads plain files (relative paths from the project root, where tests run).
void UsePlainDataFiles();
// The path of a committed test file under tests/objects3d/gltf_loader/files/.
std::string GltfFixture(const std::string& name);
void ExpectMatrixNear(const glm::mat4& actual, const glm::mat4& expected);

class ModelData;
class SceneNode;
// The store's node of that name (throws when there is none).
const SceneNode& NamedNode(const ModelData& model, const std::string& name);

// A fresh folder for one test's files (and the data layer set to plain files).
std::filesystem::path GltfTestDir(const std::string& name);
// The bytes of a ".glb" holding the JSON and the blob as its binary chunk.
std::vector<uint8_t> GlbBytes(const std::string& json, const std::vector<uint8_t>& blob);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// The JSON of a file with one triangle mesh (3 float positions, 3 unsigned-byte indices, blob of
// 48 bytes) under a node named `nodeName` ("" for none), an unnamed node before it, and `extra`
// top-level members (each starting with a comma).
std::string TriangleJson(const std::string& bufferUri, const std::string& nodeName, const std::string& extra,
                         const std::string& meshExtra = "", const std::string& nodesExtra = "");
GltfBlob TriangleBlob();
