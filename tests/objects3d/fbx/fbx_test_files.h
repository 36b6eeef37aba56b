// Small FBX documents written by the FBX importer's tests: text files built from pieces, written into
// a folder of their own, and a texture factory that keeps the image bytes instead of making GL
// textures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "objects3d/fbx/fbx_loader.h"
#include "support/temp_dir.h"

class ModelData;
class SceneNode;

namespace fbxtest {

struct Settings {
    int upAxis = 1;
    int upAxisSign = 1;
    int coordAxis = 0;
    std::string unitScale = "1";
};

// A "Properties70" block of the given "P" lines.
std::string Properties(const std::string& lines);
// One "P" line: name, type, then the values as written ("1,2,3", "\"text\"").
std::string P(const std::string& name, const std::string& type, const std::string& values);
std::string Translation(const std::string& xyz);

// A text document with the given settings, objects and connections.
std::string Document(const Settings& s, const std::string& objects, const std::string& connections);

// One mesh model (id 1) under the root with a geometry (id 2) of the given vertices and polygons.
std::string MeshDocument(const Settings& s, const std::string& vertices, int vertexFloats, const std::string& polygons,
                         int polygonCount, const std::string& modelProperties = "");

// A model element of the given class, with optional extra lines inside it.
std::string Model(uint64_t id, const std::string& name, const std::string& kind, const std::string& body = "");

// Textures made by the tests' factory: the name and the bytes, no GL object.
fbx::TextureFactory KeepBytesFactory();
std::string TextureBytes(const std::shared_ptr<Texture>& texture);

// Writes files into a temporary folder of its own.
class Files {
public:
    Files() : _dir("brv_fbx") {}
    std::string Write(const std::string& name, const std::string& bytes) const;
    std::string Write(const std::string& bytes) const { return Write("model" + std::to_string(_next++) + ".fbx", bytes); }
    const std::filesystem::path& Folder() const { return _dir.path(); }

private:
    ScopedTempDir _dir;
    mutable int _next = 0;
};

// The node named so, or "Model::" + name in text files; null when none.
const SceneNode* FindNode(const ModelData& model, const std::string& name);

std::string ReadFile(const std::string& path);

// Runs `action` in a forked child (a plain fork: much cheaper than a death test's fresh process)
// and gives its exit code (-1 when a signal ended it) and everything it wrote. An action that
// returns exits with 1, like the engine's fatal exit (the child's exit handlers are cut short, so
// any exit through them reports 1), so damaged-file tests accept both.
struct Outcome {
    int code = 0;
    std::string output;
};
Outcome RunForked(const std::function<void()>& action);

// Expects `action` to end the process through the fatal exit with a message matching `pattern`.
void ExpectFatal(const std::function<void()>& action, const std::string& pattern);

}  // namespace fbxtest
