// Small FBX documents written by the FBX importer's tests: text files built from pieces, binary
// files built record by record, written into a folder of their own, and a texture factory that keeps the image bytes instead of making GL
// textures.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// Writes binary FBX records (version 7400: 32-bit offsets, 13-byte null records), uncompressed.
class BinaryWriter {
public:
    BinaryWriter() {
        const char magic[] = "Kaydara FBX Binary  ";
        _bytes.assign(magic, magic + 21);  // with its zero byte
        _bytes.push_back(0x1a);
        _bytes.push_back(0x00);
        Put<uint32_t>(7400);
    }

    // Opens a record; properties follow through the adders, then children, then Close.
    void Open(const std::string& name) {
        _open.push_back({_bytes.size(), 0, 0});
        Put<uint32_t>(0);  // end offset
        Put<uint32_t>(0);  // property count
        Put<uint32_t>(0);  // property list length
        _bytes.push_back(static_cast<uint8_t>(name.size()));
        _bytes.insert(_bytes.end(), name.begin(), name.end());
        _open.back().propertiesStart = _bytes.size();
    }
    void Int(int32_t v) { Property('I', v); }
    void Long(int64_t v) { Property('L', v); }
    void Double(double v) { Property('D', v); }
    void String(const std::string& s) {
        Begin('S');
        Put<uint32_t>(static_cast<uint32_t>(s.size()));
        _bytes.insert(_bytes.end(), s.begin(), s.end());
    }
    template <typename T>
    void Array(char code, const std::vector<T>& values) {
        Begin(code);
        Put<uint32_t>(static_cast<uint32_t>(values.size()));
        Put<uint32_t>(0);  // not compressed
        Put<uint32_t>(static_cast<uint32_t>(values.size() * sizeof(T)));
        const auto* raw = reinterpret_cast<const uint8_t*>(values.data());
        _bytes.insert(_bytes.end(), raw, raw + values.size() * sizeof(T));
    }
    // Closes the innermost record; a record with children ends with a null record.
    void Close(bool hasChildren) {
        if (hasChildren) _bytes.insert(_bytes.end(), 13, 0);
        const Record record = _open.back();
        _open.pop_back();
        Patch<uint32_t>(record.start, static_cast<uint32_t>(_bytes.size()));
        Patch<uint32_t>(record.start + 4, record.properties);
        Patch<uint32_t>(record.start + 8, static_cast<uint32_t>(record.propertiesEnd - record.propertiesStart));
    }
    std::vector<uint8_t> Finish() {
        _bytes.insert(_bytes.end(), 13, 0);
        return std::move(_bytes);
    }

private:
    struct Record {
        size_t start;
        uint32_t properties;
        size_t propertiesStart;
        size_t propertiesEnd = 0;
    };
    template <typename T>
    void Put(T v) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&v);
        _bytes.insert(_bytes.end(), raw, raw + sizeof(T));
    }
    template <typename T>
    void Patch(size_t at, T v) {
        std::memcpy(_bytes.data() + at, &v, sizeof(T));
    }
    template <typename T>
    void Property(char code, T v) {
        Begin(code);
        Put<T>(v);
    }
    void Begin(char code) {
        ++_open.back().properties;
        _bytes.push_back(static_cast<uint8_t>(code));
    }

public:
    // Marks the end of a record's properties: before its first child, or before Close.
    void EndProperties() { _open.back().propertiesEnd = _bytes.size(); }

private:
    std::vector<uint8_t> _bytes;
    std::vector<Record> _open;
};

// One "Properties70" entry: name, type, two empty texts, then what `value` adds.
void Setting(BinaryWriter& w, const std::string& name, const std::string& type,
             const std::function<void(BinaryWriter&)>& value);

// A "GlobalSettings" record: Y up, the unit scale factor (centimeters per unit).
void WriteGlobalSettings(BinaryWriter& w, double unitScale);
// A "Connections" record of object-to-object links (from, to).
void WriteConnections(BinaryWriter& w, const std::vector<std::pair<int64_t, int64_t>>& links);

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
