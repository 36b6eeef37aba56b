#include "objects3d/gltf_loader/gltf_json_precheck.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "objects3d/gltf_loader/gltf_json_scan.h"
#include "objects3d/gltf_loader/gltf_refusal.h"
#include "objects3d/gltf_loader/tinygltf_config.h"

namespace {

// What a container is, as far as the checks and the estimate care: the file's top object, objects
// on the way to a list or a value the checks read, and the entries of lists that hold such members.
enum class Role : uint8_t { None, Top, Asset, Extensions, Lights, Required, Mesh, Animation, Material, Image, View, Buffer };

// A list the parser turns into one structure per entry, named by the member that holds it and by
// what holds that member ("" the file's top object).
struct KnownList {
    Role holder;
    std::string_view holderName;
    std::string_view member;
    uint64_t entryBytes;
    Role entry;  // what each entry is
};

constexpr KnownList kKnownLists[] = {
    {Role::Top, "", "accessors", sizeof(tinygltf::Accessor), Role::None},
    {Role::Top, "", "animations", sizeof(tinygltf::Animation), Role::Animation},
    {Role::Top, "", "buffers", sizeof(tinygltf::Buffer), Role::Buffer},
    {Role::Top, "", "bufferViews", sizeof(tinygltf::BufferView), Role::View},
    {Role::Top, "", "cameras", sizeof(tinygltf::Camera), Role::None},
    {Role::Top, "", "images", sizeof(tinygltf::Image), Role::Image},
    {Role::Top, "", "materials", sizeof(tinygltf::Material), Role::Material},
    {Role::Top, "", "meshes", sizeof(tinygltf::Mesh), Role::Mesh},
    {Role::Top, "", "nodes", sizeof(tinygltf::Node), Role::None},
    {Role::Top, "", "samplers", sizeof(tinygltf::Sampler), Role::None},
    {Role::Top, "", "scenes", sizeof(tinygltf::Scene), Role::None},
    {Role::Top, "", "skins", sizeof(tinygltf::Skin), Role::None},
    {Role::Top, "", "textures", sizeof(tinygltf::Texture), Role::None},
    {Role::Mesh, "meshes", "primitives", sizeof(tinygltf::Primitive), Role::None},
    {Role::Animation, "animations", "channels", sizeof(tinygltf::AnimationChannel), Role::None},
    {Role::Animation, "animations", "samplers", sizeof(tinygltf::AnimationSampler), Role::None},
    {Role::Lights, "KHR_lights_punctual", "lights", sizeof(tinygltf::Light), Role::None},
};
constexpr size_t kNoList = std::size(kKnownLists);

// The members an object's role gives meaning to. Those the checks decide on are refused when given
// twice: the parser reads the first, and a check that read another would judge a different file.
enum class Member : uint8_t {
    Other,
    Extras,
    Extensions,
    List,  // a known list (which one is the frame's `list`)
    Asset,
    ExtensionsRequired,
    LightsExtension,
    Version,
    BufferView,
    Buffer,
    ByteOffset,
    ByteLength,
};

struct NamedMember {
    Role holder;
    std::string_view name;
    Member member;
    bool decided;
};

constexpr NamedMember kNamedMembers[] = {
    {Role::Top, "asset", Member::Asset, true},
    {Role::Top, "extensionsRequired", Member::ExtensionsRequired, true},
    {Role::Extensions, "KHR_lights_punctual", Member::LightsExtension, false},
    {Role::Asset, "version", Member::Version, true},
    {Role::Image, "bufferView", Member::BufferView, true},
    {Role::View, "buffer", Member::Buffer, true},
    {Role::View, "byteOffset", Member::ByteOffset, true},
    {Role::View, "byteLength", Member::ByteLength, true},
    {Role::Buffer, "byteLength", Member::ByteLength, true},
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

// A byte count or index as the file gives it: an unsigned integer, or an integral number within
// 2^53 written with a fraction or an exponent (the JSON reader makes that a double).
bool ByteCount(std::string_view text, uint64_t& out) {
    const char* const end = text.data() + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        const bool minus = !text.empty() && text.front() == '-';
        uint64_t value = 0;
        const auto [at, error] = std::from_chars(text.data() + (minus ? 1 : 0), end, value);
        // "-0" is zero; any other negative integer, or one past 2^64, is no count.
        if (error != std::errc() || at != end || (minus && value != 0)) return false;
        out = value;
        return true;
    }
    double value = 0.0;
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || !(value >= 0.0 && value <= 9007199254740992.0) ||
        value != static_cast<double>(static_cast<uint64_t>(value)))
        return false;
    out = static_cast<uint64_t>(value);
    return true;
}

// A byte count or index member as read: absent, given as a count, or given as something else.
struct CountMember {
    bool given = false;
    bool count = false;
    uint64_t value = 0;
};

// The members of images, buffer views and buffers that the image check reads, per list entry.
struct ImageEntry {
    bool object = false;
    CountMember view;
};
struct ViewEntry {
    bool object = false;
    CountMember buffer;
    CountMember offset;
    CountMember length;
};
struct BufferEntry {
    bool object = false;
    CountMember length;
};

class JsonReader {
public:
    bool Literal() { return Scalar(false, {}); }
    bool Number(std::string_view text) { return Scalar(false, text, true); }
    bool String(std::string_view text) {
        _bytes += 2 * uint64_t{text.size()};
        return Scalar(true, text);
    }
    bool Key(std::string_view name) {
        _bytes += kDocumentValue + 2 * uint64_t{name.size()};
        if (_tooDeep) return true;
        return Name(_frames.back(), name);
    }
    bool StartObject() { return Open(false); }
    bool EndObject() { return Close(); }
    bool StartArray() { return Open(true); }
    bool EndArray() { return Close(); }

    int32_t Depth() const { return _deepest; }
    const std::optional<std::string>& Duplicate() const { return _duplicate; }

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
        return fmt::format("GLTF {}{}{} list of {} entries", list.holderName, list.holderName.empty() ? "" : " ",
                           list.member, costliest->entries);
    }
    // The entries of the top object's list `member`.
    uint64_t TopEntries(std::string_view member) const {
        for (size_t i = 0; i < kNoList; ++i)
            if (kKnownLists[i].holder == Role::Top && kKnownLists[i].member == member) return _lists[i].entries;
        return 0;
    }
    const std::optional<std::string>& Version() const { return _version; }
    const std::vector<std::string>& Required() const { return _required; }
    void CheckImageViews() const;

private:
    struct Frame {
        bool array = false;
        bool loose = false;      // inside extras, extensions or a material
        Role role = Role::None;
        Member member = Member::Other;  // an object's current member
        uint64_t given = 0;      // the decided members given so far (kNamedMembers, then kKnownLists)
        size_t list = kNoList;   // the known list this array is, or that the current member names
        uint64_t index = 0;      // an entry's place in its list
    };
    struct Tally {
        uint64_t bytes = 0;
        uint64_t entries = 0;
    };

    // Names the object's current member; false (the read stops) for a decided member given twice.
    bool Name(Frame& frame, std::string_view name) {
        frame.member = Member::Other;
        if (name == "extras") {
            frame.member = Member::Extras;
            return true;
        }
        if (name == "extensions") {
            frame.member = Member::Extensions;
            return true;
        }
        if (frame.role == Role::None || frame.role == Role::Material) return true;
        for (size_t i = 0; i < kNoList; ++i) {
            const KnownList& list = kKnownLists[i];
            if (list.holder != frame.role || list.member != name) continue;
            frame.member = Member::List;
            frame.list = i;
            // The lists the image check reads are decided on as well.
            const bool decided = list.entry == Role::Image || list.entry == Role::View || list.entry == Role::Buffer;
            return !decided || Once(frame, std::size(kNamedMembers) + i, name);
        }
        for (size_t i = 0; i < std::size(kNamedMembers); ++i) {
            const NamedMember& named = kNamedMembers[i];
            if (named.holder != frame.role || named.name != name) continue;
            frame.member = named.member;
            return !named.decided || Once(frame, i, name);
        }
        return true;
    }

    // Notes a decided member (bit `bit` of the object's given members); false when given before.
    bool Once(Frame& frame, size_t bit, std::string_view name) {
        const uint64_t mask = uint64_t{1} << bit;
        if ((frame.given & mask) == 0) {
            frame.given |= mask;
            return true;
        }
        _duplicate = fmt::format("GLTF JSON gives \"{}\" twice in {}: the checks and the parser would read different files",
                                 name, Where(frame));
        return false;
    }

    static std::string Where(const Frame& frame) {
        switch (frame.role) {
            case Role::Top: return "the top object";
            case Role::Asset: return "\"asset\"";
            case Role::Image: return fmt::format("image {}", frame.index);
            case Role::View: return fmt::format("buffer view {}", frame.index);
            case Role::Buffer: return fmt::format("buffer {}", frame.index);
            default: return "an object";
        }
    }

    // The count member of an image, view or buffer entry that the value starting here gives.
    CountMember* CountMemberHere() {
        if (_frames.empty()) return nullptr;
        const Frame& holder = _frames.back();
        if (holder.array) return nullptr;
        switch (holder.role) {
            case Role::Image:
                return holder.member == Member::BufferView ? &_images.back().view : nullptr;
            case Role::View:
                return holder.member == Member::Buffer       ? &_views.back().buffer
                       : holder.member == Member::ByteOffset ? &_views.back().offset
                       : holder.member == Member::ByteLength ? &_views.back().length
                                                             : nullptr;
            case Role::Buffer:
                return holder.member == Member::ByteLength ? &_buffers.back().length : nullptr;
            default: return nullptr;
        }
    }

    // Charges the value that starts here to what holds it, and notes what the checks read of it.
    void Charge(bool string, bool container, std::string_view number) {
        _bytes += kDocumentValue;
        if (_frames.empty()) return;
        const Frame& holder = _frames.back();
        if (holder.list != kNoList && holder.array) {
            _lists[holder.list].bytes += 2 * kKnownLists[holder.list].entryBytes;
            ++_lists[holder.list].entries;
            switch (kKnownLists[holder.list].entry) {
                case Role::Image: _images.emplace_back(); break;
                case Role::View: _views.emplace_back(); break;
                case Role::Buffer: _buffers.emplace_back(); break;
                default: break;
            }
        } else if (holder.loose) {
            _bytes += kLooseValue;
        } else if (!holder.array) {
            _bytes += kMemberValue;
        } else if (!container) {
            _bytes += string ? kListString : kListNumber;
        } else {
            _bytes += kMemberValue;
        }
        if (CountMember* count = CountMemberHere()) {
            count->given = true;
            count->count = !number.empty() && ByteCount(number, count->value);
        }
    }

    bool Scalar(bool string, std::string_view text, bool number = false) {
        if (_tooDeep) return true;
        Charge(string, false, number ? text : std::string_view());
        if (_frames.empty()) return true;
        const Frame& holder = _frames.back();
        if ((string || number) && holder.role == Role::Asset && !holder.array && holder.member == Member::Version)
            _version = std::string(text);
        if (string && holder.role == Role::Required && holder.array) _required.emplace_back(text);
        return true;
    }

    bool Open(bool array) {
        ++_depth;
        _deepest = std::max(_deepest, _depth);
        // Past the bound only the depth is counted: the file is refused, and by its deepest level.
        if (_tooDeep || _depth > kMaxTextNesting) {
            _tooDeep = true;
            return true;
        }
        Charge(false, true, {});
        Frame frame;
        frame.array = array;
        if (_frames.empty()) {
            frame.role = Role::Top;
        } else {
            const Frame& holder = _frames.back();
            if (holder.array) {
                if (holder.list != kNoList) {
                    const KnownList& list = kKnownLists[holder.list];
                    frame.role = list.entry;
                    frame.index = _lists[holder.list].entries - 1;
                }
                frame.loose = holder.loose || frame.role == Role::Material;
                if (!array) {
                    if (frame.role == Role::Image) _images.back().object = true;
                    if (frame.role == Role::View) _views.back().object = true;
                    if (frame.role == Role::Buffer) _buffers.back().object = true;
                }
            } else {
                const Member member = holder.member;
                frame.loose = holder.loose || member == Member::Extras || member == Member::Extensions;
                if (member == Member::List && array) frame.list = holder.list;
                if (holder.role == Role::Top && member == Member::Asset) frame.role = Role::Asset;
                if (holder.role == Role::Top && member == Member::Extensions) frame.role = Role::Extensions;
                if (holder.role == Role::Top && member == Member::ExtensionsRequired && array) frame.role = Role::Required;
                if (member == Member::LightsExtension) frame.role = Role::Lights;
            }
        }
        _frames.push_back(frame);
        return true;
    }

    bool Close() {
        --_depth;
        if (!_tooDeep) _frames.pop_back();
        return true;
    }

    std::vector<Frame> _frames;
    int32_t _depth = 0;
    int32_t _deepest = 0;
    bool _tooDeep = false;
    std::optional<std::string> _duplicate;
    Tally _lists[kNoList]{};
    uint64_t _bytes = 0;
    std::optional<std::string> _version;
    std::vector<std::string> _required;
    std::vector<ImageEntry> _images;
    std::vector<ViewEntry> _views;
    std::vector<BufferEntry> _buffers;
};

// The parser takes the address of a view's first byte before it checks anything, and the buffers
// it loads hold exactly their declared length: every image in a buffer view must lie inside the
// byte length its buffer declares.
void JsonReader::CheckImageViews() const {
    for (size_t i = 0; i < _images.size(); ++i) {
        const ImageEntry& image = _images[i];
        if (!image.object || !image.view.given) continue;
        const ViewEntry* view =
            image.view.count && image.view.value < _views.size() && _views[image.view.value].object
                ? &_views[image.view.value]
                : nullptr;
        const BufferEntry* buffer =
            view != nullptr && view->buffer.count && view->buffer.value < _buffers.size() &&
                    _buffers[view->buffer.value].object
                ? &_buffers[view->buffer.value]
                : nullptr;
        const uint64_t offset = view != nullptr && view->offset.given ? view->offset.value : 0;
        if (buffer == nullptr || (view->offset.given && !view->offset.count) || !view->length.count ||
            !buffer->length.count)
            RefuseGltf("GLTF image {} names a buffer view without a buffer, offset or length to check", i);
        const uint64_t length = view->length.value;
        const uint64_t bufferLength = buffer->length.value;
        if (offset > bufferLength || length > bufferLength - offset)
            RefuseGltf("GLTF image {} lies in buffer view {} ({} bytes at offset {}), outside its buffer of {} bytes", i,
                       image.view.value, length, offset, bufferLength);
    }
}

}  // namespace

std::string gltf_nesting_error(int32_t depth) {
    return fmt::format("JSON nested {} levels deep, deeper than the {} levels this engine reads", depth,
                       kMaxTextNesting);
}

GltfJsonReading gltf_check_json(const uint8_t* json, size_t size, GltfUnfoldBudget& budget) {
    JsonReader reader;
    ScanJson(std::string_view(reinterpret_cast<const char*>(json), size), reader);
    const GltfJsonReading reading{reader.Depth(), reader.TopEntries("accessors"), reader.TopEntries("bufferViews"),
                                  reader.TopEntries("meshes"), reader.TopEntries("nodes")};
    if (reader.Duplicate()) RefuseGltf("{}", *reader.Duplicate());
    if (reading.TooDeep()) return reading;
    // A file without a version is the parser's to judge (text files are read without one).
    const std::optional<std::string>& version = reader.Version();
    if (version && *version != "2" && version->rfind("2.", 0) != 0)
        RefuseGltf("GLTF asset version '{}' is not 2.x: this engine reads glTF 2.0 files only", *version);
    for (const std::string& extension : reader.Required()) {
        if (std::find(kGltfExtensionsRead.begin(), kGltfExtensionsRead.end(), extension) == kGltfExtensionsRead.end())
            RefuseGltf("GLTF file requires extension {}, which this engine does not read", extension);
    }
    budget.Charge(reader.Bytes(), "{}", reader.Costliest());
    reader.CheckImageViews();
    return reading;
}
