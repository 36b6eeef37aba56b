#include "objects3d/gltf_loader/gltf_json_precheck.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "objects3d/gltf_loader/gltf_refusal.h"
#include "objects3d/gltf_loader/tinygltf_config.h"

namespace {

// A list the parser turns into one structure per entry, named by the member that holds it and by
// what holds that member ("/" the file's top object; "meshes" an entry of the meshes list).
struct KnownList {
    std::string_view holder;
    std::string_view member;
    uint64_t entryBytes;
};

constexpr KnownList kKnownLists[] = {
    {"/", "accessors", sizeof(tinygltf::Accessor)},
    {"/", "animations", sizeof(tinygltf::Animation)},
    {"/", "buffers", sizeof(tinygltf::Buffer)},
    {"/", "bufferViews", sizeof(tinygltf::BufferView)},
    {"/", "cameras", sizeof(tinygltf::Camera)},
    {"/", "images", sizeof(tinygltf::Image)},
    {"/", "materials", sizeof(tinygltf::Material)},
    {"/", "meshes", sizeof(tinygltf::Mesh)},
    {"/", "nodes", sizeof(tinygltf::Node)},
    {"/", "samplers", sizeof(tinygltf::Sampler)},
    {"/", "scenes", sizeof(tinygltf::Scene)},
    {"/", "skins", sizeof(tinygltf::Skin)},
    {"/", "textures", sizeof(tinygltf::Texture)},
    {"meshes", "primitives", sizeof(tinygltf::Primitive)},
    {"animations", "channels", sizeof(tinygltf::AnimationChannel)},
    {"animations", "samplers", sizeof(tinygltf::AnimationSampler)},
    {"KHR_lights_punctual", "lights", sizeof(tinygltf::Light)},
};
constexpr size_t kNoList = std::size(kKnownLists);

// Objects on the way to a known list, named as the lists' holders name them.
struct KnownObject {
    std::string_view holder;
    std::string_view member;
    std::string_view name;
};
constexpr KnownObject kKnownObjects[] = {
    {"/", "asset", "asset"},
    {"/", "extensions", "extensions"},
    {"extensions", "KHR_lights_punctual", "KHR_lights_punctual"},
};

// A value in the parser's own document (16 bytes, with the parse stack's copy of it).
constexpr uint64_t kDocumentValue = 32;
// The largest form the parser gives one JSON value: a generic value under its name in a map, as
// extras, extensions and the materials' parameter maps hold them.
constexpr uint64_t kLooseValue = sizeof(std::pair<const std::string, tinygltf::Value>) + 32;
// A member the parser keeps in a map of its own (a primitive's attributes), key included.
constexpr uint64_t kMemberValue = 96;
// A number in a growable list (as a double, the list grown by doubling).
constexpr uint64_t kListNumber = 16;
// A string in a growable list.
constexpr uint64_t kListString = 2 * sizeof(std::string);

class CostReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CostReader> {
public:
    bool Null() { return Scalar(false); }
    bool Bool(bool) { return Scalar(false); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        if (InAsset("version")) _version = std::string(text, length);
        return Scalar(false);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (InAsset("version")) _version = std::string(text, length);
        if (!_frames.empty() && _frames.back().name == "extensionsRequired") _required.emplace_back(text, length);
        _bytes += 2 * uint64_t{length};
        return Scalar(true);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        _frames.back().key.assign(text, length);
        _bytes += kDocumentValue + 2 * uint64_t{length};
        return true;
    }
    bool StartObject() { return Open(false); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(true); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    // What the parser would take, and the costliest list with its entry count.
    uint64_t Bytes() const {
        uint64_t bytes = _bytes;
        for (const Tally& tally : _lists) bytes += tally.bytes;
        return bytes;
    }
    std::string Costliest() const {
        const auto costliest =
            std::max_element(std::begin(_lists), std::end(_lists), [](const Tally& a, const Tally& b) { return a.bytes < b.bytes; });
        if (costliest->bytes < _bytes) return "GLTF JSON";
        const KnownList& list = kKnownLists[static_cast<size_t>(costliest - std::begin(_lists))];
        return fmt::format("GLTF {}{}{} list of {} entries", list.holder == "/" ? "" : list.holder,
                           list.holder == "/" ? "" : " ", list.member, costliest->entries);
    }
    const std::optional<std::string>& Version() const { return _version; }
    const std::vector<std::string>& Required() const { return _required; }

private:
    struct Frame {
        bool array = false;
        bool loose = false;          // inside extras, extensions or a material
        size_t list = kNoList;       // the known list this array is
        std::string_view name;       // what the container is, for the known lists' holders
        std::string key;             // an object's current member
    };
    struct Tally {
        uint64_t bytes = 0;
        uint64_t entries = 0;
    };

    bool InAsset(std::string_view member) const {
        return !_frames.empty() && _frames.back().name == "asset" && _frames.back().key == member;
    }

    // Charges the value that starts here to what holds it.
    void Charge(bool string, bool container) {
        _bytes += kDocumentValue;
        if (_frames.empty()) return;
        const Frame& holder = _frames.back();
        if (holder.list != kNoList) {
            _lists[holder.list].bytes += 2 * kKnownLists[holder.list].entryBytes;
            ++_lists[holder.list].entries;
        } else if (holder.loose) {
            _bytes += kLooseValue;
        } else if (!holder.array) {
            _bytes += kMemberValue;
        } else if (!container) {
            _bytes += string ? kListString : kListNumber;
        } else {
            _bytes += kMemberValue;
        }
    }

    bool Scalar(bool string) {
        Charge(string, false);
        return true;
    }

    bool Open(bool array) {
        Charge(false, true);
        Frame frame;
        frame.array = array;
        if (!_frames.empty()) {
            const Frame& holder = _frames.back();
            // An entry of a known list is named after the list's member ("meshes", "lights").
            std::string_view holderName = holder.name;
            std::string_view member = holder.key;
            if (holder.array) {
                frame.name = holder.list != kNoList ? kKnownLists[holder.list].member : std::string_view();
                frame.loose = holder.loose || frame.name == "materials";
            } else {
                frame.loose = holder.loose || member == "extras" || member == "extensions";
                for (size_t i = 0; array && i < kNoList; ++i)
                    if (kKnownLists[i].holder == holderName && kKnownLists[i].member == member) frame.list = i;
                for (const KnownObject& known : kKnownObjects)
                    if (known.holder == holderName && known.member == member) frame.name = known.name;
                if (holderName == "/" && member == "extensionsRequired") frame.name = "extensionsRequired";
            }
        } else {
            frame.name = "/";  // the file's top object
        }
        _frames.push_back(std::move(frame));
        return true;
    }

    bool Close() {
        _frames.pop_back();
        return true;
    }

    std::vector<Frame> _frames;
    Tally _lists[kNoList]{};
    uint64_t _bytes = 0;
    std::optional<std::string> _version;
    std::vector<std::string> _required;
};

// Reads the JSON through `reader`; false when it does not parse.
bool Read(const uint8_t* json, size_t size, CostReader& reader) {
    rapidjson::MemoryStream stream(reinterpret_cast<const char*>(json), size);
    rapidjson::Reader parser;
    // Numbers as their text (the version may be one); no recursion, whatever the nesting.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    return !parser.Parse<kFlags>(stream, reader).IsError();
}

}  // namespace

uint64_t gltf_parse_cost(const uint8_t* json, size_t size) {
    CostReader reader;
    return Read(json, size, reader) ? reader.Bytes() : 0;
}

void gltf_check_json(const uint8_t* json, size_t size, GltfUnfoldBudget& budget) {
    CostReader reader;
    if (!Read(json, size, reader)) return;
    // A file without a version is the parser's to judge (text files are read without one).
    const std::optional<std::string>& version = reader.Version();
    if (version && *version != "2" && version->rfind("2.", 0) != 0)
        RefuseGltf("GLTF asset version '{}' is not 2.x: this engine reads glTF 2.0 files only", *version);
    for (const std::string& extension : reader.Required()) {
        if (std::find(kGltfExtensionsRead.begin(), kGltfExtensionsRead.end(), extension) == kGltfExtensionsRead.end())
            RefuseGltf("GLTF file requires extension {}, which this engine does not read", extension);
    }
    budget.Charge(reader.Bytes(), reader.Costliest());
}
