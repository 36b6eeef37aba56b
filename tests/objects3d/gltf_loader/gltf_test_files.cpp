/*
 * Helpers shared by the glTF tests: they make small files and check what a load put into the
 * store. TriangleBlob gives the buffer and TriangleJson the JSON that points into it by fixed
 * offsets, so the two must change together. GlbBytes packs JSON and buffer into one container, and
 * WriteBytes saves the bytes of either form.
 */
#include "gltf_test_files.h"

#include <fstream>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "objects3d/model_data.h"
#include "util/data/data.h"

// Sets a global for the whole process; nothing here sets it back.
void UsePlainDataFiles() { g_dataFileMode = 0; }

std::string GltfFixture(const std::string& name) { return "tests/objects3d/gltf_loader/files/" + name; }

void ExpectMatrixNear(const glm::mat4& actual, const glm::mat4& expected) {
    // GLM indexes the column first. The tolerance is absolute: from 128 upwards neighbouring
    // floats lie further apart than 1e-5, so only equal values pass.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual[column][row], expected[column][row], 1e-5f) << "column " << column << ", row " << row;
}

const SceneNode& NamedNode(const ModelData& model, const std::string& name) {
    // With repeated names the first in store order wins. The reference points into the model and
    // must not outlive it.
    for (const auto& node : model.nodes)
        if (node->name == name) return *node;
    throw std::runtime_error("no node " + name);
}

std::filesystem::path GltfTestDir(const std::string& name) {
    UsePlainDataFiles();
    // The process id keeps test runs that overlap apart. Within one process a second call with the
    // same name wipes the first one's files.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / fmt::format("brv_gltf_{}_{}", name, ::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

namespace {
void AddU32(std::vector<uint8_t>& out, uint32_t value) {
    // Lowest byte first, as the container requires: 0x46546C67 is written as 67 6C 54 46.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
}  // namespace

std::vector<uint8_t> GlbBytes(const std::string& json, const std::vector<uint8_t>& blob) {
    // Chunks must end on a 4-byte boundary; JSON is padded with spaces so that it still parses,
    // the blob with zeros.
    std::string paddedJson = json;
    while (paddedJson.size() % 4 != 0) paddedJson.push_back(' ');
    std::vector<uint8_t> paddedBlob = blob;
    while (paddedBlob.size() % 4 != 0) paddedBlob.push_back(0);
    std::vector<uint8_t> out;
    AddU32(out, 0x46546C67);  // "glTF"
    AddU32(out, 2);
    // A 12-byte header, then 8 bytes before each chunk: 5 bytes of JSON and 3 of blob give 12 + 8
    // + 8 + 8 + 4 = 40.
    AddU32(out, static_cast<uint32_t>(12 + 8 + paddedJson.size() + (paddedBlob.empty() ? 0 : 8 + paddedBlob.size())));
    AddU32(out, static_cast<uint32_t>(paddedJson.size()));
    AddU32(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), paddedJson.begin(), paddedJson.end());
    if (!paddedBlob.empty()) {
        AddU32(out, static_cast<uint32_t>(paddedBlob.size()));
        AddU32(out, 0x004E4942);  // "BIN"
        out.insert(out.end(), paddedBlob.begin(), paddedBlob.end());
    }
    return out;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Replaces an existing file, but the folder must already exist.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

GltfBlob TriangleBlob() {
    GltfBlob blob;
    blob.Add(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});  // 36 bytes at 0
    blob.Add(std::vector<uint8_t>{0, 1, 2});                 // 3 bytes at 36
    // The indices end at 39, so Add inserts one zero byte first; the total of 48 is the byteLength
    // written in TriangleJson.
    blob.Add(std::vector<float>{0, 1});                      // key times at 40
    return blob;
}

std::string TriangleJson(const std::string& bufferUri, const std::string& nodeName, const std::string& extra,
                         const std::string& meshExtra, const std::string& nodesExtra) {
    const std::string uri = bufferUri.empty() ? "" : fmt::format(R"("uri": "{}", )", bufferUri);
    const std::string name = nodeName.empty() ? "" : fmt::format(R"("name": "{}", )", nodeName);
    // `meshExtra` lands inside the primitive and `nodesExtra` after node 1, so each must start
    // with a comma when not empty, and the first added node is node 2.
    return fmt::format(R"({{"asset": {{"version": "2.0"}},
 "buffers": [{{{}"byteLength": 48}}],
 "bufferViews": [{{"buffer": 0, "byteOffset": 0, "byteLength": 36}}, {{"buffer": 0, "byteOffset": 36, "byteLength": 3}},
                 {{"buffer": 0, "byteOffset": 40, "byteLength": 8}}],
 "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}},
               {{"bufferView": 1, "componentType": 5121, "count": 3, "type": "SCALAR"}},
               {{"bufferView": 2, "componentType": 5126, "count": 2, "type": "SCALAR"}}],
 "materials": [{{}}, {{"name": "Paint", "pbrMetallicRoughness": {{"baseColorFactor": [1, 0, 0, 0.5], "metallicFactor": 0.25}},
                "alphaMode": "BLEND", "doubleSided": true, "emissiveFactor": [0, 1, 0]}}, {{}}],
 "meshes": [{{"name": "Tri", "primitives": [{{"attributes": {{"POSITION": 0}}, "indices": 1, "material": 1{}}}]}}],
 "nodes": [{{"children": [1]}}, {{{}"mesh": 0, "translation": [1, 2, 3]}}{}]{}}})",
                       uri, meshExtra, name, nodesExtra, extra);
}
