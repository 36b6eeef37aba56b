/*
 * Turns a valid model file into a damaged one for import tests, drawing each random choice from
 * the FuzzRandom passed in, so the same state and input give the same result. MutateModel picks
 * the route by format: glTF text is parsed, changed as a document and written out again, GLB does
 * the same to its JSON chunk and rebuilds the container around it, and binary FBX is read into a
 * tree of records, changed and written with fresh offsets. Text FBX is edited as a string. Input
 * that does not parse is cut or goes to MutateBytes, which knows no format. InlineGltfReferences
 * is a separate step that embeds referenced files as data URIs, so that a glTF document no longer
 * needs them beside it.
 */
#include "model_mutator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>

#include <rapidjson/document.h>
#include <rapidjson/writer.h>
#include <rapidjson/stringbuffer.h>

namespace {

// Values that break size, offset and index arithmetic.
constexpr std::array<double, 24> kEdgeNumbers = {0,          1,          -1,         2,          3,
                                                 4,          5,          8,          17,         255,
                                                 256,        65535,      65536,      2147483647, 2147483648.0,
                                                 4294967295, 4294967296, 1e9,        1e15,       9007199254740993.0,
                                                 -2147483648.0, 0.5,     1e308,      -1e308};
// Kept as integers because a double cannot hold values such as 0xffffffffffffffff exactly.
// SetNumber writes them with SetUint64.
constexpr std::array<uint64_t, 6> kEdgeUnsigned = {0xffffffffffffffffULL, 0xfffffffffffffff8ULL, 0x8000000000000000ULL,
                                                   0xffffffffULL,         0x7fffffffULL,         0x100000000ULL};
// Replacements for any string value, whatever member it sits in, so a valid word often lands where
// it has no meaning, such as "VEC3" as an image type.
constexpr std::array<const char*, 40> kGltfWords = {
    "SCALAR",  "VEC2",    "VEC3",       "VEC4",        "MAT2",       "MAT3",        "MAT4",         "LINEAR",
    "STEP",    "CUBICSPLINE", "translation", "rotation", "scale",     "weights",     "image/png",    "image/jpeg",
    "BLEND",   "MASK",    "OPAQUE",     "POSITION",    "NORMAL",     "TANGENT",     "TEXCOORD_0",   "COLOR_0",
    "spot",    "point",   "directional", "perspective", "orthographic", "", "data:application/octet-stream;base64,AAAA",
    "data:image/png;base64,iVBORw0KGgo=", "../outside.bin", "/etc/passwd", "C:/x.png", "x.bin", "2.0", "1.0",
    "KHR_lights_punctual", "JOINTS_0"};
// Names that MutateJsonValue sets on a randomly chosen object, whether or not that kind of object
// normally has such a member.
constexpr std::array<const char*, 16> kGltfMembers = {
    "byteStride", "byteOffset", "count", "bufferView", "buffer", "indices", "mesh", "children", "sampler",
    "input", "output", "node", "material", "source", "targets", "weights"};
// Members whose values sizes, offsets and indices hang on: mutated far more often than the rest.
constexpr std::array<const char*, 24> kStructuralMembers = {
    "byteStride", "byteOffset", "byteLength", "count", "bufferView", "buffer", "indices", "mesh", "children",
    "sampler", "input", "output", "node", "material", "source", "targets", "weights", "componentType",
    "type", "mode", "attributes", "primitives", "matrix", "index"};
// Replacement text for string properties. Each entry is turned into a std::string from a plain
// pointer, so it ends at its first zero byte.
constexpr std::array<const char*, 16> kFbxWords = {"Mesh", "Null", "Light", "Camera", "LimbNode", "OO", "OP",
                                                   "Lcl Translation", "Lcl Rotation", "Lcl Scaling", "UnitScaleFactor",
                                                   "UpAxis", "Model::x\0\x01Model", "", "Texture", "Geometry"};

// Three of four draws stay close to the old value, which finds off-by-one limits: a count of 24
// becomes 25, 23 or 49. The fourth ignores the old value and takes a number from the table.
double EdgeNumber(FuzzRandom& random, double old) {
    switch (random.Below(4)) {
    case 0: return old + 1;
    case 1: return old - 1;
    case 2: return old * 2 + 1;
    default: return kEdgeNumbers[random.Below(kEdgeNumbers.size())];
    }
}

// ---------------------------------------------------------------- JSON

using Json = rapidjson::Document;
using JsonValue = rapidjson::Value;

// Every value of the document, and apart the values of structural members.
void Collect(JsonValue& root, std::vector<JsonValue*>& out, std::vector<JsonValue*>& structural) {
    // An explicit stack instead of recursion, so that deeply nested documents do not use up the
    // call stack. The root is pushed first, so the out list is never empty and the caller can draw
    // from it without a check.
    std::vector<JsonValue*> stack{&root};
    while (!stack.empty()) {
        JsonValue* value = stack.back();
        stack.pop_back();
        out.push_back(value);
        if (value->IsArray()) {
            for (auto& item : value->GetArray()) stack.push_back(&item);
        } else if (value->IsObject()) {
            for (auto& member : value->GetObject()) {
                stack.push_back(&member.value);
                // Built with the stored length, so a key with a zero byte inside is compared whole
                // rather than as its first part.
                const std::string_view key(member.name.GetString(), member.name.GetStringLength());
                if (std::find(kStructuralMembers.begin(), kStructuralMembers.end(), key) != kStructuralMembers.end())
                    structural.push_back(&member.value);
            }
        }
    }
}

// Works on any value: one that is not a number counts as 0 before the change and is a number
// afterwards. Callers rely on this to fill freshly made null values.
void SetNumber(JsonValue& value, FuzzRandom& random) {
    const double old = value.IsNumber() ? value.GetDouble() : 0.0;
    if (random.OneIn(3)) {
        value.SetUint64(kEdgeUnsigned[random.Below(kEdgeUnsigned.size())]);
        return;
    }
    const double number = EdgeNumber(random, old);
    // Whole numbers are stored as integers because the writer prints a double with a fraction, 4.0
    // instead of 4, which an importer may refuse as an index before it reaches the arithmetic
    // under test. The bound lies just below 2^63, about 9.22e18, so the cast stays in range.
    if (std::floor(number) == number && std::fabs(number) < 9.2e18) {
        value.SetInt64(static_cast<int64_t>(number));
    } else {
        value.SetDouble(number);
    }
}

// Changes one value in place according to its current type. New strings, names and copies are
// taken from the document's own allocator, because they must live as long as the document does.
void MutateJsonValue(Json& document, JsonValue& value, FuzzRandom& random) {
    auto& allocator = document.GetAllocator();
    if (value.IsNumber()) {
        SetNumber(value, random);
    } else if (value.IsString()) {
        const char* word = kGltfWords[random.Below(kGltfWords.size())];
        value.SetString(word, allocator);
    } else if (value.IsArray()) {
        const rapidjson::SizeType size = value.Size();
        switch (random.Below(5)) {
        case 0:  // a fan: one element many times
            if (size > 0) {
                // Usually adds 1 to 6 copies, sometimes up to 24 and in about one case of eight up
                // to 2000, so huge fans occur without making most inputs slow.
                const uint64_t copies = 1 + random.Below(random.OneIn(8) ? 2000 : random.OneIn(3) ? 24 : 6);
                const JsonValue& item = value[static_cast<rapidjson::SizeType>(random.Below(size))];
                // The element is copied before the loop because PushBack may move the array's
                // storage, after which the item reference would point at freed memory.
                JsonValue copy(item, allocator);
                for (uint64_t i = 0; i < copies; ++i) value.PushBack(JsonValue(copy, allocator), allocator);
            }
            break;
        case 1:
            if (size > 0) value.Erase(value.Begin() + random.Below(size));
            break;
        case 2: value.Clear(); break;
        case 3: {
            JsonValue number;
            SetNumber(number, random);
            value.PushBack(number, allocator);
            break;
        }
        default:
            if (size > 0) value.PopBack();
            break;
        }
    } else if (value.IsObject()) {
        const rapidjson::SizeType size = value.MemberCount();
        // An empty object has nothing to erase, so it always gains a member instead.
        if (size > 0 && random.OneIn(2)) {
            value.EraseMember(value.MemberBegin() + random.Below(size));
        } else {
            JsonValue number;
            SetNumber(number, random);
            const char* name = kGltfMembers[random.Below(kGltfMembers.size())];
            if (value.HasMember(name)) {
                // Assignment in RapidJSON moves the number into place and leaves the source null,
                // which is fine here as it is not used again.
                value[name] = number;
            } else {
                value.AddMember(JsonValue(name, allocator), number, allocator);
            }
        }
    } else {
        // What is left is null, true and false. They become numbers, so a flag can turn into a
        // value of the wrong type.
        SetNumber(value, random);
    }
}

// A chain of new nodes, each the child of the one before, hung under the first node.
void AddNodeChain(Json& document, FuzzRandom& random) {
    // Does nothing unless there is a node array to extend. HasMember must come before the lookup,
    // since operator[] asserts on a missing name.
    if (!document.IsObject() || !document.HasMember("nodes") || !document["nodes"].IsArray()) return;
    auto& allocator = document.GetAllocator();
    JsonValue& nodes = document["nodes"];
    // Indices of the new nodes start at the old size. With 3 nodes and a length of 4, nodes 3 to 6
    // are added, node 3 has child 4, node 4 has child 5, node 5 has child 6 and node 6 has none.
    const auto first = static_cast<int64_t>(nodes.Size());
    const int64_t length = 2 + static_cast<int64_t>(random.Below(500));
    for (int64_t i = 0; i < length; ++i) {
        JsonValue node(rapidjson::kObjectType);
        if (i + 1 < length) {
            JsonValue children(rapidjson::kArrayType);
            children.PushBack(first + i + 1, allocator);
            node.AddMember("children", children, allocator);
        }
        node.AddMember("name", "chain", allocator);
        nodes.PushBack(node, allocator);
    }
}

// One of the file's lists (or a new one) made far longer than its bytes justify: thousands to a
// quarter million entries, empty ones (a few bytes each, the most the parser makes of the least
// file) or copies of an entry, as many as the fan above makes and up to a megabyte of them (a large
// entry, such as a buffer with its data inlined, copied thousands of times is only a large file).
void AddLongList(Json& document, FuzzRandom& random) {
    if (!document.IsObject()) return;
    static constexpr std::array<const char*, 13> kLists = {"materials", "nodes", "accessors", "meshes", "bufferViews",
                                                           "buffers", "images", "textures", "animations", "cameras",
                                                           "skins", "samplers", "scenes"};
    auto& allocator = document.GetAllocator();
    const char* name = kLists[random.Below(kLists.size())];
    // A member of the right name but the wrong type is removed first, because AddMember does not
    // look for duplicates and would leave two members with the same name.
    if (!document.HasMember(name) || !document[name].IsArray()) {
        document.RemoveMember(name);
        document.AddMember(JsonValue(name, allocator), JsonValue(rapidjson::kArrayType), allocator);
    }
    JsonValue& list = document[name];
    // A power of two from 2^10 to 2^18, that is 1024 to 262144 entries.
    const uint64_t length = uint64_t{1} << (10 + random.Below(9));
    const bool copies = list.Size() > 0 && random.OneIn(3);
    JsonValue entry(rapidjson::kObjectType);
    uint64_t count = length;
    if (copies) {
        entry.CopyFrom(list[static_cast<rapidjson::SizeType>(random.Below(list.Size()))], allocator);
        // The entry is written out once only to learn its size in bytes, which then limits the
        // number of copies.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        entry.Accept(writer);
        // The smallest of three limits. An entry of 1023 bytes gives 1048576 / 1024 = 1024 copies
        // at most, and one larger than a megabyte gives none. The + 1 stands for the comma after
        // each entry.
        count = std::min<uint64_t>({length, 2000, (uint64_t{1} << 20) / (buffer.GetSize() + 1)});
    }
    for (uint64_t i = 0; i < count; ++i) list.PushBack(JsonValue(entry, allocator), allocator);
}

// Structure the document model cannot hold, put in as text: arrays or objects nested 100,000 deep
// under "extras", or "asset" or its "version" given twice with a different value first.
std::string AttackJsonStructure(std::string json, FuzzRandom& random) {
    // Insertions go right behind the first brace, so they come before the members already there
    // and each inserted text ends with a comma.
    const size_t open = json.find('{');
    if (open == std::string::npos) return json;
    switch (random.Below(3)) {
    case 0: {
        const size_t depth = random.OneIn(2) ? 100000 : 1000;
        std::string nested;
        if (random.OneIn(2)) {
            nested = std::string(depth, '[') + std::string(depth, ']');
        } else {
            // Each level opens an object whose only member holds the next one. A depth of 2 gives
            // {"a":{"a":0}}.
            for (size_t level = 0; level < depth; ++level) nested += "{\"a\":";
            nested += "0" + std::string(depth, '}');
        }
        json.insert(open + 1, "\"extras\":" + nested + ",");
        break;
    }
    case 1: json.insert(open + 1, "\"asset\":{\"version\":\"1.0\"},"); break;
    default: {
        // The search text has no spaces, so it matches only the compact form that the writer in
        // MutateJson produces. The 9 below is its length and places the new version directly
        // inside the asset object.
        const size_t asset = json.find("\"asset\":{");
        if (asset != std::string::npos) json.insert(asset + 9, "\"version\":\"1.0\",");
        break;
    }
    }
    return json;
}

// Parses, applies one to three changes and writes the result compactly, so the original spacing is
// lost even where no value changed. The two text level steps come last because their results need
// not be valid JSON and could not be parsed for another round.
std::string MutateJson(const std::string& text, FuzzRandom& random) {
    Json document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) {
        std::string cut = text;
        // Text that is not JSON is only shortened. The result is always shorter than the input,
        // and the empty case is kept away from Below, which needs a range above zero.
        if (!cut.empty()) cut.resize(random.Below(cut.size()));
        return cut;
    }
    const uint64_t rounds = 1 + random.Below(3);
    for (uint64_t round = 0; round < rounds; ++round) {
        if (random.OneIn(40)) {
            AddNodeChain(document, random);
            continue;
        }
        if (random.OneIn(30)) {
            AddLongList(document, random);
            continue;
        }
        // Collected again in every round, since the change before may have moved or freed the
        // values these pointers refer to.
        std::vector<JsonValue*> values;
        std::vector<JsonValue*> structural;
        Collect(document, values, structural);
        // Structural members are preferred in about two of three rounds. When the document has
        // none, the full list is used, and it holds at least the root.
        const std::vector<JsonValue*>& from = structural.empty() || random.OneIn(3) ? values : structural;
        MutateJsonValue(document, *from[random.Below(from.size())], random);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    std::string out(buffer.GetString(), buffer.GetSize());
    // Drawn only when on, so that a run without them makes the same inputs as before they existed.
    if (random.OneIn(15)) out = AttackJsonStructure(std::move(out), random);
    // The + 1 lets the length stay as it is and keeps the range above zero when the text is
    // already empty.
    if (random.OneIn(30)) out.resize(random.Below(out.size() + 1));
    return out;
}

// ---------------------------------------------------------------- bytes

uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at) {
    // Copied with memcpy because the offset need not be aligned. There is no bounds check: the
    // caller must make sure that four bytes exist at that place. The bytes are taken in the
    // machine's own order, so the file formats here read correctly on little-endian machines.
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Overwrites four existing bytes and never grows the vector, so the same precondition holds as for
// ReadU32.
void WriteU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    WriteU32(bytes, bytes.size() - 4, value);
}

// ---------------------------------------------------------------- GLB

std::vector<uint8_t> MutateGlb(const std::vector<uint8_t>& file, FuzzRandom& random) {
    // The JSON chunk's data starts at 20, after a 12 byte file header and the chunk's own length
    // and type. The size test comes first so that the reads stay inside the file and the
    // subtraction cannot wrap. Anything that fails is damaged as raw bytes.
    if (file.size() < 20 || ReadU32(file, 16) != 0x4E4F534Au || ReadU32(file, 12) > file.size() - 20) {
        std::vector<uint8_t> bytes = file;
        MutateBytes(bytes, 0, random);
        return bytes;
    }
    const uint32_t jsonLength = ReadU32(file, 12);
    std::string json(file.begin() + 20, file.begin() + 20 + jsonLength);
    std::vector<uint8_t> rest(file.begin() + 20 + jsonLength, file.end());
    // One draw decides where the damage goes: 0 to 5 the JSON, 6 the binary chunk, 7 a length
    // field, 8 and 9 any byte of the finished file.
    const uint64_t choice = random.Below(10);
    if (choice < 6) json = MutateJson(json, random);
    while (json.size() % 4 != 0) json.push_back(' ');
    // The first 8 bytes of the rest are the next chunk's length and type. They are left alone so
    // that the damage reaches the data behind them, though a cut there can leave that length
    // larger than what remains.
    if (choice == 6 && rest.size() > 8) MutateBytes(rest, 8, random);
    std::vector<uint8_t> out;
    AppendU32(out, 0x46546C67u);
    AppendU32(out, 2);
    // Both lengths are computed from the new sizes. With the old ones an importer could reject the
    // container at once and never look at the changed JSON.
    AppendU32(out, static_cast<uint32_t>(20 + json.size() + rest.size()));
    AppendU32(out, static_cast<uint32_t>(json.size()));
    AppendU32(out, 0x4E4F534Au);
    out.insert(out.end(), json.begin(), json.end());
    out.insert(out.end(), rest.begin(), rest.end());
    if (choice == 7) {  // a lying length: the file's, the JSON chunk's or the binary chunk's
        // The third offset is the start of whatever follows the JSON chunk. When nothing follows,
        // it equals the file's size, and the check before the write skips it.
        const size_t fields[] = {8, 12, 20 + json.size()};
        const size_t at = fields[random.Below(3)];
        const uint32_t values[] = {0, 3, 0xffffffffu, 0x7ffffff8u, static_cast<uint32_t>(out.size())};
        if (at + 4 <= out.size()) WriteU32(out, at, values[random.Below(std::size(values))]);
    } else if (choice >= 8) {
        MutateBytes(out, 0, random);
    }
    return out;
}

// ---------------------------------------------------------------- FBX

struct FbxProperty {
    // The code fixes the form of the payload: one to eight raw bytes for a scalar, a 4 byte length
    // and the text for S and R, a 12 byte header and data for arrays. MutateFbxProperty depends on
    // these minimum sizes and keeps them.
    uint8_t code = 0;
    std::vector<uint8_t> payload;  // everything after the type code
};

// Holds no offsets or lengths. FbxWriter works them out again, so properties and children can be
// added or removed freely.
struct FbxRecord {
    std::string name;
    std::vector<FbxProperty> properties;
    std::vector<FbxRecord> children;
    // Kept apart from the children because a record may end with a null record and yet have no
    // child. Without the flag that marker would be lost on writing.
    bool closed = false;  // ends with a null record
};

// Everything needed to write the file again. The header and footer are carried over as raw bytes,
// and the version chooses the field width for reader and writer alike.
struct FbxTree {
    uint32_t version = 0;
    std::vector<uint8_t> header;  // the 27 header bytes
    std::vector<FbxRecord> records;
    std::vector<uint8_t> footer;  // after the top level's null record
};

class FbxReader {
public:
    // From version 7500 on the three numbers at the start of a record take 8 bytes instead of 4. A
    // null record is those three plus an empty name's length byte, so 3 * 8 + 1 = 25 or 3 * 4 + 1
    // = 13. The reader keeps a reference to the bytes, which must outlive it.
    FbxReader(const std::vector<uint8_t>& bytes, uint32_t version)
        : _bytes(bytes), _wide(version >= 7500), _nullSize(version >= 7500 ? 25 : 13) {}

    // Reads records until the null record; false when the bytes do not parse.
    bool ReadList(size_t& at, size_t end, std::vector<FbxRecord>& out, int depth) {
        while (at < end) {
            uint64_t endOffset = 0;
            if (!Field(at, endOffset)) return false;
            // An end offset of zero marks the null record. Its first field is already read, so the
            // rest is skipped: 13 - 4 = 9 bytes, or 25 - 8 = 17 in the wide form.
            if (endOffset == 0) {
                at += _nullSize - (_wide ? 8 : 4);
                return at <= _bytes.size();
            }
            uint64_t count = 0;
            uint64_t listLength = 0;
            // The depth limit bounds the recursion on hostile nesting. The list length is read
            // only to step over it, since the properties are found by their count.
            if (depth > 100 || endOffset > _bytes.size() || !Field(at, count) || !Field(at, listLength) ||
                at >= _bytes.size())
                return false;
            const size_t nameLength = _bytes[at++];
            if (at + nameLength > _bytes.size()) return false;
            FbxRecord record;
            record.name.assign(_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                               _bytes.begin() + static_cast<std::ptrdiff_t>(at + nameLength));
            at += nameLength;
            for (uint64_t i = 0; i < count; ++i) {
                FbxProperty property;
                if (!Property(at, property)) return false;
                record.properties.push_back(std::move(property));
            }
            // Bytes left between the last property and the record's end hold nested records, read
            // by the same method with the record's end as the limit.
            if (at < endOffset) {
                record.closed = true;
                if (!ReadList(at, endOffset, record.children, depth + 1)) return false;
            }
            // The stored end offset decides where the next record starts, even if the nested list
            // stopped at another place.
            at = static_cast<size_t>(endOffset);
            out.push_back(std::move(record));
        }
        // A list that runs up to its end without a null record is accepted too.
        return true;
    }

private:
    // Copies 4 or 8 bytes into a zeroed 64 bit value, so the narrow form fills the low half on
    // little-endian machines. The position moves only on success.
    bool Field(size_t& at, uint64_t& value) {
        const size_t width = _wide ? 8 : 4;
        if (at + width > _bytes.size()) return false;
        value = 0;
        std::memcpy(&value, _bytes.data() + at, width);
        at += width;
        return true;
    }

    // Reads one type code and works out how many bytes belong to it, without looking at their
    // meaning. An unknown code fails the whole parse, because its size cannot be known and neither
    // can the start of the next property.
    bool Property(size_t& at, FbxProperty& property) {
        if (at >= _bytes.size()) return false;
        property.code = _bytes[at++];
        size_t size = 0;
        switch (property.code) {
        case 'C': size = 1; break;
        case 'Y': size = 2; break;
        case 'I': case 'F': size = 4; break;
        case 'D': case 'L': size = 8; break;
        case 'S': case 'R':
            if (at + 4 > _bytes.size()) return false;
            // The length prefix stays part of the payload, so a string of 5 characters takes 9
            // bytes.
            size = 4 + size_t{ReadU32(_bytes, at)};
            break;
        case 'b': case 'c': case 'd': case 'f': case 'i': case 'l':
            if (at + 12 > _bytes.size()) return false;
            // An array starts with three 4 byte numbers, and the third, at offset 8, says how many
            // bytes follow them. For 40 bytes of data the payload is 52.
            size = 12 + size_t{ReadU32(_bytes, at + 8)};
            break;
        default: return false;
        }
        if (at + size > _bytes.size()) return false;
        property.payload.assign(_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                _bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        return true;
    }

    const std::vector<uint8_t>& _bytes;
    bool _wide;
    size_t _nullSize;
};

bool ParseFbx(const std::vector<uint8_t>& file, FbxTree& tree) {
    if (file.size() < 27 || std::memcmp(file.data(), "Kaydara FBX Binary", 18) != 0) return false;
    // The version is the last 4 of the 27 header bytes, and it must be known before the reader is
    // made.
    tree.version = ReadU32(file, 23);
    tree.header.assign(file.begin(), file.begin() + 27);
    size_t at = 27;
    FbxReader reader(file, tree.version);
    // The position is passed by reference and ends up behind the top level's null record, which is
    // where the footer begins.
    if (!reader.ReadList(at, file.size(), tree.records, 0) || at > file.size()) return false;
    tree.footer.assign(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    return true;
}

// The counterpart of FbxReader. List and Record call each other to walk the tree, and the caller
// adds the top level's null record with Null. End offsets are taken from the size of the output,
// so the vector must already hold the file header when List starts.
class FbxWriter {
public:
    explicit FbxWriter(uint32_t version) : _wide(version >= 7500), _nullSize(version >= 7500 ? 25 : 13) {}

    void List(std::vector<uint8_t>& out, const std::vector<FbxRecord>& records) {
        for (const FbxRecord& record : records) Record(out, record);
    }
    void Null(std::vector<uint8_t>& out) const { out.insert(out.end(), _nullSize, 0); }

private:
    void Field(std::vector<uint8_t>& out, uint64_t value) const {
        const size_t width = _wide ? 8 : 4;
        const size_t at = out.size();
        out.resize(at + width);
        std::memcpy(out.data() + at, &value, width);
    }
    void Record(std::vector<uint8_t>& out, const FbxRecord& record) {
        const size_t start = out.size();
        // The end offset and the property list length are not known yet. Zeros hold their places
        // until the record is written, and the two memcpy calls at the end fill them in.
        Field(out, 0);
        Field(out, record.properties.size());
        Field(out, 0);
        // The name's length has one byte. Names come from the reader, which takes their length
        // from one byte as well, so they fit.
        out.push_back(static_cast<uint8_t>(record.name.size()));
        out.insert(out.end(), record.name.begin(), record.name.end());
        const size_t propertiesStart = out.size();
        for (const FbxProperty& property : record.properties) {
            out.push_back(property.code);
            out.insert(out.end(), property.payload.begin(), property.payload.end());
        }
        const uint64_t listLength = out.size() - propertiesStart;
        // Children added by a mutation need the closing null record even if the record had none
        // when it was read.
        if (!record.children.empty() || record.closed) {
            List(out, record.children);
            Null(out);
        }
        const size_t width = _wide ? 8 : 4;
        const uint64_t end = out.size();
        std::memcpy(out.data() + start, &end, width);
        // The list length is the third field, two widths after the start. The second, the property
        // count, was final when it was written.
        std::memcpy(out.data() + start + 2 * width, &listLength, width);
    }

    bool _wide;
    size_t _nullSize;
};

void CollectRecords(std::vector<FbxRecord>& list, std::vector<std::vector<FbxRecord>*>& lists,
                    std::vector<FbxRecord*>& records) {
    // Gathers pointers to each list, empty ones included, and to each record below it. They stay
    // valid only while no list grows, shrinks or is replaced, so callers must collect again or
    // stop after such a change.
    lists.push_back(&list);
    for (FbxRecord& record : list) {
        records.push_back(&record);
        CollectRecords(record.children, lists, records);
    }
}

// Changes the payload but never the type code, so the record still parses up to the value under
// test unless a length is made to lie on purpose.
void MutateFbxProperty(FbxProperty& property, const std::vector<int64_t>& ids, FuzzRandom& random) {
    std::vector<uint8_t>& p = property.payload;
    switch (property.code) {
    case 'I':
    case 'Y':
    case 'C': {
        const auto value = static_cast<int64_t>(EdgeNumber(random, 0));
        // Copies only as many low bytes as the payload has, so one branch serves sizes 1, 2 and 4.
        // On a little-endian machine 65536 put into the 2 byte form becomes 0.
        std::memcpy(p.data(), &value, p.size());
        break;
    }
    case 'L': {
        // Mostly takes another id from the same file, which produces duplicate ids and links to
        // the wrong object, even cycles. A random number would rarely match anything.
        int64_t value = ids.empty() || random.OneIn(3) ? static_cast<int64_t>(kEdgeUnsigned[random.Below(kEdgeUnsigned.size())])
                                                        : ids[random.Below(ids.size())];
        std::memcpy(p.data(), &value, 8);
        break;
    }
    case 'D': {
        const double values[] = {0.0, -0.0, 1e308, -1e308, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 1e-310, 2.54, 100.0, 7};
        std::memcpy(p.data(), &values[random.Below(std::size(values))], 8);
        break;
    }
    case 'F': {
        const float values[] = {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                3.4e38f, -1.0f};
        std::memcpy(p.data(), &values[random.Below(std::size(values))], 4);
        break;
    }
    case 'S':
    case 'R': {
        const std::string word = random.OneIn(2) ? std::string(kFbxWords[random.Below(kFbxWords.size())])
                                                 : std::string("Model::x\0\x01Model", 16);
        p.assign(4, 0);
        WriteU32(p, 0, static_cast<uint32_t>(word.size()));
        p.insert(p.end(), word.begin(), word.end());
        if (random.OneIn(6)) WriteU32(p, 0, 0xfffffff0u);  // a length beyond the file
        break;
    }
    default: {  // arrays: count, encoding, compressed length, then the payload
        switch (random.Below(5)) {
        case 0: {
            // The element count is changed while the data stays as it is, so the two disagree. A
            // count of 12 may become 13 or 24.
            const uint32_t counts[] = {0, 1, 2, 0x7fffffffu, 0xffffffffu, ReadU32(p, 0) + 1, ReadU32(p, 0) * 2};
            WriteU32(p, 0, counts[random.Below(std::size(counts))]);
            break;
        }
        // Flips whether the data is marked as compressed without converting it, so plain bytes get
        // unpacked or packed ones are read as plain values.
        case 1: WriteU32(p, 4, ReadU32(p, 4) ^ 1u); break;
        case 2:
            if (p.size() > 12) {
                p.resize(12 + random.Below(p.size() - 12));
                // The stored byte length follows the cut, so the record's framing still holds and
                // only the element count promises more than the data has.
                WriteU32(p, 8, static_cast<uint32_t>(p.size() - 12));
            }
            break;
        default:
            if (ReadU32(p, 4) == 0 && p.size() >= 16) {  // plain values: edge indices and numbers
                // Every write covers 4 bytes, even in elements of 8. An l element of 5 that gets
                // -1 therefore becomes 4294967295 on a little-endian machine, as its upper half
                // stays zero.
                const size_t width = property.code == 'd' || property.code == 'l' ? 8 : 4;
                const size_t count = (p.size() - 12) / width;
                for (uint64_t i = 0, n = 1 + random.Below(4); i < n && count > 0; ++i) {
                    const int32_t values[] = {-1, 0, 0x7fffffff, -0x7fffffff - 1, 1 << 20, -2, 3};
                    const size_t at = 12 + random.Below(count) * width;
                    std::memcpy(p.data() + at, &values[random.Below(std::size(values))], 4);
                }
            } else if (p.size() > 12) {
                // Reached mainly by compressed data. The 12 byte header is spared, and since
                // MutateBytes may shorten the payload, the stored length is set again afterwards.
                MutateBytes(p, 12, random);
                WriteU32(p, 8, static_cast<uint32_t>(p.size() - 12));
            }
            break;
        }
        break;
    }
    }
}

// A UV layer without its UV array (as tools write it for a mesh never unwrapped), its index array
// kept or dropped too.
void EmptyUVLayer(const std::vector<FbxRecord*>& records, FuzzRandom& random) {
    std::vector<FbxRecord*> layers;
    for (FbxRecord* record : records)
        if (record->name == "LayerElementUV") layers.push_back(record);
    if (layers.empty()) return;
    // Erasing moves the remaining children within their vector, so pointers to them no longer name
    // the same records. The caller has to collect them again.
    std::vector<FbxRecord>& children = layers[random.Below(layers.size())]->children;
    const bool indicesToo = random.OneIn(2);
    std::erase_if(children, [&](const FbxRecord& child) { return child.name == "UV" || (indicesToo && child.name == "UVIndex"); });
}

std::vector<uint8_t> MutateFbxBinary(const std::vector<uint8_t>& file, FuzzRandom& random) {
    FbxTree tree;
    // Besides files that do not parse, about one in twelve good ones is damaged as raw bytes,
    // which reaches header and framing errors that the tree cannot express.
    if (!ParseFbx(file, tree) || random.OneIn(12)) {
        std::vector<uint8_t> bytes = file;
        MutateBytes(bytes, 0, random);
        return bytes;
    }
    std::vector<std::vector<FbxRecord>*> lists;
    std::vector<FbxRecord*> records;
    CollectRecords(tree.records, lists, records);
    // All 8 byte integers of the file as it was read, taken once before any change.
    // MutateFbxProperty uses them as plausible but wrong ids.
    std::vector<int64_t> ids;
    for (const FbxRecord* record : records)
        for (const FbxProperty& property : record->properties)
            if (property.code == 'L' && property.payload.size() == 8) {
                int64_t id = 0;
                std::memcpy(&id, property.payload.data(), 8);
                ids.push_back(id);
            }
    if (random.OneIn(8)) {
        EmptyUVLayer(records, random);
        lists.clear();  // the erased records' places
        records.clear();
        CollectRecords(tree.records, lists, records);
    }
    // Up to three changes, but those that alter the shape of the tree leave the loop at once,
    // because the collected pointers can no longer be used.
    const uint64_t rounds = 1 + random.Below(3);
    for (uint64_t round = 0; round < rounds && !records.empty(); ++round) {
        FbxRecord& record = *records[random.Below(records.size())];
        const uint64_t choice = random.Below(10);
        if (choice < 6 && !record.properties.empty()) {
            MutateFbxProperty(record.properties[random.Below(record.properties.size())], ids, random);
        } else if (choice == 6) {  // a fan of copies beside it
            std::vector<FbxRecord>& list = *lists[random.Below(lists.size())];
            // Copied by value first, since the chosen list may be the one that holds the record,
            // and growing it would move the record away during the loop.
            const FbxRecord copy = record;
            for (uint64_t i = 0, n = 1 + random.Below(random.OneIn(4) ? 500 : 4); i < n; ++i) list.push_back(copy);
            break;  // the record pointers may dangle now
        } else if (choice == 7) {  // nested into copies of itself, past the reader's depth limit at times
            FbxRecord nested = record;
            for (uint64_t i = 0, n = 1 + random.Below(70); i < n; ++i) {
                // Each pass wraps the result in one more copy of the record, with the result as
                // its only child. Two passes give three levels, and the innermost keeps the
                // original children.
                FbxRecord outer = record;
                outer.children.assign(1, std::move(nested));
                nested = std::move(outer);
            }
            record = std::move(nested);
            break;
        } else if (choice == 8) {
            std::vector<FbxRecord>& list = *lists[random.Below(lists.size())];
            if (!list.empty()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(random.Below(list.size())));
            break;
        } else if (!record.properties.empty()) {
            record.properties.pop_back();
        }
    }
    // Starts from the header because the writer's end offsets count from the beginning of the
    // file.
    std::vector<uint8_t> out = tree.header;
    FbxWriter writer(tree.version);
    writer.List(out, tree.records);
    writer.Null(out);
    out.insert(out.end(), tree.footer.begin(), tree.footer.end());
    if (random.OneIn(8)) MutateBytes(out, 27, random);  // lying offsets and lengths
    return out;
}

// Text documents: numbers set to edge values, lines doubled or dropped, cuts.
std::vector<uint8_t> MutateFbxText(const std::vector<uint8_t>& file, FuzzRandom& random) {
    std::string text(file.begin(), file.end());
    // A UV layer without its UV array: the "UV: *n {" block of one layer taken out.
    if (const size_t first = text.find("UV: *"); first != std::string::npos && random.OneIn(6)) {
        size_t at = first;
        // Passes over up to three blocks so that later layers are chosen too. With fewer blocks it
        // stays at the last one found.
        for (uint64_t skip = random.Below(4); skip > 0; --skip) {
            const size_t next = text.find("UV: *", at + 1);
            if (next == std::string::npos) break;
            at = next;
        }
        const size_t begin = text.rfind('\n', at);
        const size_t close = text.find('}', at);
        const size_t end = close == std::string::npos ? std::string::npos : text.find('\n', close);
        // Removes from the line break before the block up to, but not including, the one after it,
        // so the neighbouring lines stay apart.
        if (begin != std::string::npos && end != std::string::npos) text.erase(begin, end - begin);
    }
    for (uint64_t round = 0, rounds = 1 + random.Below(4); round < rounds && !text.empty(); ++round) {
        const size_t at = random.Below(text.size());
        switch (random.Below(4)) {
        case 0: {
            // Looks for the next digit from a random place, so it may start in the middle of a
            // number: from the 2 in 125, only 25 is replaced. A minus sign in front is kept.
            const size_t digit = text.find_first_of("0123456789", at);
            if (digit == std::string::npos) break;
            const size_t end = text.find_first_not_of("0123456789.e-", digit);
            const char* values[] = {"0", "-1", "2147483647", "99999999999", "1e308", "nan", "-2147483648"};
            text.replace(digit, (end == std::string::npos ? text.size() : end) - digit, values[random.Below(std::size(values))]);
            break;
        }
        case 1: {
            const size_t begin = text.rfind('\n', at);
            const size_t end = text.find('\n', at);
            if (begin == std::string::npos || end == std::string::npos) break;
            // The copied piece begins with the line break before the line, so each copy brings its
            // own. The first line, and a last line without a break at its end, are left alone.
            const std::string line = text.substr(begin, end - begin);
            for (uint64_t i = 0, n = 1 + random.Below(8); i < n; ++i) text.insert(end, line);
            break;
        }
        case 2: {
            const size_t end = text.find('\n', at);
            // Removes the rest of the line from the random place on and keeps its line break, so
            // the next line does not join it.
            text.erase(at, end == std::string::npos ? std::string::npos : end - at);
            break;
        }
        default: text.resize(at); break;
        }
    }
    return {text.begin(), text.end()};
}

// Base64 of the bytes, for data URIs.
std::string Base64(const std::vector<uint8_t>& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Takes three bytes at a time and gives four characters of 6 bits each. Missing bytes count as
    // zero and show as =, so the single byte 0x4D becomes TQ==.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t chunk = uint32_t{bytes[i]} << 16 | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out.push_back(kAlphabet[chunk >> 18 & 63]);
        out.push_back(kAlphabet[chunk >> 12 & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[chunk >> 6 & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=');
    }
    return out;
}

}  // namespace

// Damages bytes at or after the given offset and leaves those before it untouched. It may shorten
// the vector, so callers that store its length elsewhere must update it. Nothing happens when no
// byte lies in the range.
void MutateBytes(std::vector<uint8_t>& bytes, size_t from, FuzzRandom& random) {
    if (bytes.size() <= from) return;
    const size_t span = bytes.size() - from;
    switch (random.Below(3)) {
    case 0:
        // Flips one to four single bits. The places are drawn independently, so two flips can meet
        // on the same bit and cancel out.
        for (uint64_t i = 0, n = 1 + random.Below(4); i < n; ++i)
            bytes[from + random.Below(span)] ^= static_cast<uint8_t>(1u << random.Below(8));
        break;
    case 1:
        if (span >= 4) {
            const uint32_t values[] = {0, 1, 0xffffffffu, 0x7fffffffu, 0x80000000u, 0x10000u, 3};
            // The last start is 4 bytes before the end, hence span - 3 places: a span of 4 leaves
            // only the first.
            WriteU32(bytes, from + random.Below(span - 3), values[random.Below(std::size(values))]);
        }
        break;
    // Always drops at least one byte, and at most everything after the offset.
    default: bytes.resize(from + random.Below(span)); break;
    }
}

// The state moves by a fixed step on each call and wraps in unsigned arithmetic. An added or
// removed draw anywhere in the mutators therefore shifts the later ones, and an old seed then
// gives a different file.
uint64_t FuzzRandom::Next() {
    // splitmix64: the same sequence on every platform.
    uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool FormatOfPath(const std::string& path, ModelFormat& format) {
    // The comparison is case sensitive, so model.GLB is not recognised. On false the format
    // argument keeps its old value.
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".gltf") format = ModelFormat::Gltf;
    else if (extension == ".glb") format = ModelFormat::Glb;
    else if (extension == ".fbx") format = ModelFormat::Fbx;
    else return false;
    return true;
}

// Leaves the input untouched and returns a new vector. The result may be empty, since several
// mutations can cut at the very start.
std::vector<uint8_t> MutateModel(const std::vector<uint8_t>& file, ModelFormat format, FuzzRandom& random) {
    switch (format) {
    case ModelFormat::Gltf: {
        const std::string json = MutateJson(std::string(file.begin(), file.end()), random);
        return {json.begin(), json.end()};
    }
    case ModelFormat::Glb: return MutateGlb(file, random);
    case ModelFormat::Fbx:
        // The size is tested first so that the comparison stays inside short files. A file of 18
        // to 26 bytes with the right signature goes the binary way, fails to parse there and is
        // damaged as raw bytes.
        return file.size() >= 18 && std::memcmp(file.data(), "Kaydara FBX Binary", 18) == 0 ? MutateFbxBinary(file, random)
                                                                                             : MutateFbxText(file, random);
    }
    return file;
}

std::vector<uint8_t> InlineGltfReferences(const std::vector<uint8_t>& file, const std::string& folder) {
    Json document;
    document.Parse(reinterpret_cast<const char*>(file.data()), file.size());
    // A document that cannot be parsed comes back byte for byte, so the caller needs no error
    // path.
    if (document.HasParseError() || !document.IsObject()) return file;
    for (const char* list : {"buffers", "images"}) {
        if (!document.HasMember(list) || !document[list].IsArray()) continue;
        for (auto& item : document[list].GetArray()) {
            if (!item.IsObject() || !item.HasMember("uri") || !item["uri"].IsString()) continue;
            const std::string uri = item["uri"].GetString();
            // Data URIs already carry their content. Skipping them also makes a second call
            // harmless.
            if (uri.rfind("data:", 0) == 0) continue;
            std::ifstream in(std::filesystem::path(folder) / uri, std::ios::binary);
            // A reference that cannot be opened keeps its uri, and the remaining entries are still
            // handled.
            if (!in) continue;
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            const std::string data = "data:application/octet-stream;base64," + Base64(bytes);
            // Given the allocator, SetString copies the text into the document. It has to, because
            // the local string ends with this pass of the loop while the document is written only
            // after it.
            item["uri"].SetString(data.c_str(), static_cast<rapidjson::SizeType>(data.size()), document.GetAllocator());
        }
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return {buffer.GetString(), buffer.GetString() + buffer.GetSize()};
}
