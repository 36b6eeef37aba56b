// Materials and textures of an FBX file: one metallic-roughness material per FBX material, its
// texture slots filled from the reader's standard slots, then from connections by property name,
// then from every connected texture sorted by keywords in its file name.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "fbxdoc/geometry.h"
#include "fbxdoc/materials.h"
#include "fbxdoc/scene.h"
#include "objects3d/fbx/fbx_helpers.h"
#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/material.h"
#include "objects3d/model_data.h"
#include "util/data/data.h"
#include "util/data/data_tree.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

namespace fbx {

namespace {

// What a user can do about a texture the import cannot find.
constexpr const char* kTextureFiles =
    "this engine reads a material's textures embedded in the FBX file or from files in the model's data tree; "
    "re-export the model with its textures embedded, or copy them beside it";

// A copy is returned because `text` is only a view. The step matters where the backslash is no
// separator: there std::filesystem would take "art\wood.png" as one single component.
std::string Slashed(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 have where char is signed. Only single bytes are mapped.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The texture objects connected to a material under any property, in connection order.
std::vector<const fbxdoc::Texture*> ConnectedTextures(const fbxdoc::Object& object) {
    // A texture connected under two properties is listed twice. The second copy does no harm in
    // the keyword pass, since BackstopBindTexture leaves a filled slot alone.
    std::vector<const fbxdoc::Texture*> result;
    for (const fbxdoc::Connection& c : object.scene->connections) {
        // Connections run from the child to the object it feeds, so the material is matched on
        // `to` and the texture is looked up from `from`.
        if (c.to != object.id || c.from == 0) continue;
        const fbxdoc::ObjectEntry* entry = object.scene->object_map.find(c.from);
        if (entry == nullptr || entry->object == nullptr) continue;
        if (const auto* texture = dynamic_cast<const fbxdoc::Texture*>(entry->object)) result.push_back(texture);
    }
    return result;
}

}  // namespace

// Both functions capture nothing, so the factory can be copied and kept freely. Building it does
// no texture work; that starts when ImportMaterials calls `make` and `finalize`.
TextureFactory GLTextureFactory() {
    return {[](const std::string& name, const std::vector<uint8_t>& bytes) { return std::make_shared<Texture>(name, bytes); },
            [](Material& material) { material.FinalizeMetallicRoughnessTexture(); }};
}

std::filesystem::path ResolveTexturePath(const std::filesystem::path& folder, const std::string& name) {
    const DataTreeFile named = data_tree_file(folder, name);
    // An empty refusal means the name was accepted; otherwise it holds the reason as text, which
    // the log line below prints right after the name.
    if (named.refusal.empty()) return named.path;
    // Files written on another machine often name the author's own folders: such a texture is
    // looked for beside the model, never outside the data tree.
    const std::filesystem::path last = std::filesystem::path(Slashed(name)).filename();
    // For example, "C:\art\wood.png" is refused for its drive letter, becomes "C:/art/wood.png",
    // and its last component gives "wood.png" in `folder`.
    const DataTreeFile beside = data_tree_file(folder, last.string());
    // A name that ends in a slash has an empty last component, and "../.." has "..": neither names
    // a file, so the import stops here instead of trying to read a folder.
    if (last.empty() || last == "." || last == ".." || !beside.refusal.empty()) {
        ExitMsg(__FILE__, __LINE__, "Texture path '{}' leaves the data tree", name);
    }
    LogVerbose("  [fbx] texture path {} {}, looking for it beside the model", name, named.refusal);
    return beside.path;
}

EmbeddedTexture ExtractEmbeddedTexture(const fbxdoc::Texture* texture, const std::filesystem::path& folder) {
    EmbeddedTexture result;
    if (texture == nullptr) return result;
    const fbxdoc::DataSpan embedded = texture->getEmbeddedData();
    // The first four bytes hold the length, so a span of four bytes or fewer carries no image and
    // the texture is read from disk instead.
    if (embedded.size() > 4) {
        uint32_t declared = 0;
        // Copying the bytes avoids reading a 32-bit value through a pointer that may not be
        // aligned for it.
        std::memcpy(&declared, embedded.begin, sizeof(declared));  // little-endian, as the file stores it
        const size_t actual = embedded.size() - 4;
        // A span of 1028 bytes must declare 1024. Any other value ends the import before the bytes
        // reach a decoder.
        if (declared != actual) {
            ExitMsg(__FILE__, __LINE__, "Embedded texture length mismatch: declared={} actual={}", declared, actual);
        }
        result.bytes.assign(embedded.begin + 4, embedded.end);
        // The name is more than a label: the keyword pass of ImportMaterials sorts images by it.
        // The fallbacks therefore go from the most telling name to a fixed one, and "embedded_tex"
        // contains none of the keywords, so an image with only that name is never bound by that
        // pass.
        result.name = Slashed(SpanText(texture->getRelativeFileName()));
        if (result.name.empty()) result.name = Slashed(SpanText(texture->getFileName()));
        if (result.name.empty()) result.name = texture->name;
        if (result.name.empty()) result.name = "embedded_tex";
        return result;
    }
    const std::filesystem::path path = ResolveTexturePath(folder, std::string(SpanText(texture->getRelativeFileName())));
    try {
        result.bytes = DataFile::load(path.string(), "rb", false);
    } catch (const std::exception& error) {
        // The loader's own message is kept as the first line and the advice to the user follows
        // it. The error still leaves as an exception, so it passes through ImportMaterials unless
        // a caller catches it.
        throw std::runtime_error(fmt::format("{}\n{}", error.what(), kTextureFiles));
    }
    // Unlike an embedded image, a file is named by its resolved path, so the keyword pass also
    // sees the folders in it.
    result.name = path.string();
    return result;
}

const fbxdoc::Texture* FindConnectedTexture(const fbxdoc::Object& object, const std::vector<const char*>& names) {
    // The names are the outer loop, so their order outranks the order of the connections: with
    // {"BaseColor", "DiffuseColor"}, a BaseColor texture wins even when the DiffuseColor
    // connection comes first in the document.
    for (const char* name : names) {
        for (const fbxdoc::Connection& c : object.scene->connections) {
            // A connection without a property name is passed over here; such textures can still be
            // reached through ConnectedTextures, which ignores the property.
            if (c.to != object.id || c.from == 0 || !c.to_property.equals(name) || c.to_property.empty()) continue;
            const fbxdoc::ObjectEntry* entry = object.scene->object_map.find(c.from);
            if (entry == nullptr || entry->object == nullptr) continue;
            if (entry->object->getType() != fbxdoc::Object::Type::TEXTURE) continue;
            if (const auto* texture = dynamic_cast<const fbxdoc::Texture*>(entry->object)) return texture;
        }
    }
    return nullptr;
}

void FBX_Loader::CatchDanglingTexture(const std::filesystem::path& folder, std::shared_ptr<Texture>& slot,
                                      const fbxdoc::Texture* texture, const std::string& name) {
    // The slot is tested before the image is extracted, so a texture that is not needed costs no
    // file read and cannot fail the import at this point.
    if (slot || texture == nullptr) return;
    const EmbeddedTexture image = ExtractEmbeddedTexture(texture, folder);
    if (image.bytes.empty()) return;
    // The prefix ties the texture to its material and slot: material "Wood" with suffix "_Normal"
    // and image "tex/n.png" gives "Wood_Normal:tex/n.png".
    slot = _textures.make(name.empty() ? image.name : name + ":" + image.name, image.bytes);
    LogVerbose(" caught a dangling texture {}!", image.name);
}

void FBX_Loader::BackstopBindTexture(const EmbeddedTexture& texture, std::shared_ptr<Texture>& slot,
                                     const std::string& name) {
    // The first match in connection order keeps the slot, and nothing bound by an earlier pass is
    // replaced. The caller has already dropped images without bytes.
    if (slot) {
        LogVerbose(" backstop bind found candidate {}, but tex was already loaded", texture.name);
        return;
    }
    slot = _textures.make(name + ":" + texture.name, texture.bytes);
    LogVerbose(" backstop bind loaded texture {}", texture.name);
}

// Returns indices into model.materials, one for each non-null material of the mesh in the mesh's
// order. Materials are shared across meshes through _materialIndices, so each is built and
// finalized once, and a later change to one shows on every mesh that uses it.
std::vector<int32_t> FBX_Loader::ImportMaterials(const fbxdoc::Mesh& mesh, uint32_t depth,
                                                 const std::filesystem::path& folder, ModelData& model) {
    std::vector<int32_t> result;
    const std::string indent(depth * 2, ' ');
    for (int32_t i = 0; i < mesh.getMaterialCount(); ++i) {
        const fbxdoc::Material* m = mesh.getMaterial(i);
        if (m == nullptr) continue;
        if (const auto known = _materialIndices.find(m->id); known != _materialIndices.end()) {
            LogVerbose("{}Reusing material '{}' (id {}) at index {}", indent, m->name, m->id, known->second);
            result.push_back(known->second);
            continue;
        }
        model.materials.push_back(std::make_shared<Material>());
        const auto index = static_cast<int32_t>(model.materials.size() - 1);
        // The reference is to the heap object and not to the vector's element, so it and the slot
        // pointers taken from it below stay valid if model.materials grows.
        Material& material = *model.materials.back();
        material.name = EngineName(*m);
        LogVerbose("{}Parsing material {}", indent, material.name);
        DumpElementTree(m->element, depth + 1);

        double opacity = m->getOpacity();
        if (!IsUnitValue(opacity)) {
            material.alpha_mode = AlphaMode::Blend;
            opacity = 0.0;
        } else if (opacity < 0.999999) {
            // The threshold keeps a value that misses 1 only by rounding from turning on blending:
            // 0.9999995 leaves the mode alone, 0.5 blends with an alpha of 0.5.
            material.alpha_mode = AlphaMode::Blend;
        }
        const fbxdoc::Color diffuse = m->getDiffuseColor();
        material.base_color = glm::vec4(CheckUnitColor({diffuse.r, diffuse.g, diffuse.b}), static_cast<float>(opacity));
        // A factor that IsUnitValue rejects counts as zero, which makes the emission black
        // whatever the colour is.
        const double emissiveFactor = IsUnitValue(m->getEmissiveFactor()) ? m->getEmissiveFactor() : 0.0;
        const fbxdoc::Color emissive = m->getEmissiveColor();
        material.emissive = static_cast<float>(emissiveFactor) * CheckUnitColor({emissive.r, emissive.g, emissive.b});
        material.normal_scale = IsUnitValue(m->getBumpFactor()) ? static_cast<float>(m->getBumpFactor()) : 0.0f;
        // Without the property the material keeps its default roughness. A value outside the range
        // is clamped, so 1.7 becomes 1.0.
        if (const auto roughness = FindP70Value(m, "Roughness")) {
            material.roughness = static_cast<float>(std::clamp(*roughness, 0.0, 1.0));
        }
        // There is no break, so when a material has both properties the later name, Metalness,
        // decides.
        for (const char* name : {"Metallic", "Metalness"}) {
            if (const auto metallic = FindP70Value(m, name)) {
                material.metallic = static_cast<float>(std::clamp(*metallic, 0.0, 1.0));
            }
        }

        // The reader's standard slots.
        const std::pair<int32_t, std::shared_ptr<Texture>*> standard[] = {
            {fbxdoc::DIFFUSE, &material.base_color_texture},
            {fbxdoc::NORMAL, &material.normal_texture},
            {fbxdoc::EMISSIVE, &material.emissive_texture},
        };
        for (const auto& [readerSlot, slot] : standard) {
            if (const fbxdoc::Texture* texture = m->getTexture(readerSlot)) {
                const EmbeddedTexture image = ExtractEmbeddedTexture(texture, folder);
                // A texture without bytes leaves the slot empty, which lets the passes below still
                // fill it.
                if (!image.bytes.empty()) *slot = _textures.make(image.name, image.bytes);
            }
        }

        // Connections by the property they feed, for slots still empty.
        struct Named {
            // Points at a member of the material being built, so assigning through it fills that
            // slot directly.
            std::shared_ptr<Texture>* slot;
            // In order of preference, as FindConnectedTexture tries them.
            std::vector<const char*> names;
            const char* suffix;
        };
        const Named dangling[] = {
            {&material.base_color_texture, {"BaseColor", "BaseColorMap", "Diffuse", "DiffuseColor"}, "_BaseColor"},
            {&material.normal_texture, {"NormalMap", "Normal", "Bump", "BumpMap"}, "_Normal"},
            {&material.emissive_texture, {"Emissive", "EmissiveColor", "EmissiveMap"}, "_Emissive"},
            {&material.occlusion_texture, {"Occlusion", "AmbientOcclusion", "AO", "OcclusionMap"}, "_AO"},
        };
        for (const Named& named : dangling) {
            if (!*named.slot) {
                CatchDanglingTexture(folder, *named.slot, FindConnectedTexture(*m, named.names),
                                     material.name + named.suffix);
            }
        }
        // Single-channel maps by the property they feed, whatever the slot holds.
        const Named channels[] = {
            {&material.metallic_roughness_texture, {"ORM"}, "_ORM"},
            {&material.roughness_texture, {"Roughness", "RoughnessMap", "SpecularRoughness"}, "_Roughness"},
            {&material.metallic_texture, {"Metallic", "Metalness", "MetallicMap"}, "_Metallic"},
        };
        for (const Named& named : channels) {
            if (const fbxdoc::Texture* texture = FindConnectedTexture(*m, named.names)) {
                const EmbeddedTexture image = ExtractEmbeddedTexture(texture, folder);
                // An empty image is fatal here, while the other passes skip it.
                if (image.bytes.empty())
                    ExitMsg(__FILE__, __LINE__, "Couldn't load texture '{}'\n{}", image.name, kTextureFiles);
                *named.slot = _textures.make(material.name + named.suffix, image.bytes);
            }
        }

        // Last, every connected texture sorted by keywords in its file name.
        if (!material.base_color_texture || !material.normal_texture || !material.emissive_texture ||
            !material.occlusion_texture || !material.metallic_roughness_texture) {
            struct Keywords {
                std::vector<const char*> words;
                std::shared_ptr<Texture>* slot;
                const char* suffix;
            };
            // The first matching group takes the texture, so the order matters. "wall_normal.png"
            // also contains "orm", and "metallic_roughness" also contains "rough" and "metallic";
            // the longer or more specific words must be tested before the shorter ones they
            // contain.
            const Keywords groups[] = {
                {{"normal", "nrm"}, &material.normal_texture, "_Normal"},
                {{"occl", "ao"}, &material.occlusion_texture, "_AO"},
                {{"emis", "glow"}, &material.emissive_texture, "_Emissive"},
                {{"basecolor", "albedo", "diffuse"}, &material.base_color_texture, "_BaseColor"},
                {{"metallic_roughness"}, &material.metallic_roughness_texture, "_ORM"},
                {{"rough", "rgh", "roughness"}, &material.roughness_texture, "_Roughness"},
                {{"metallic", "metalness", "metal"}, &material.metallic_texture, "_Metallic"},
                {{"orm"}, &material.metallic_roughness_texture, "_ORM"},
            };
            // Textures bound by the earlier passes come round again and are extracted again; they
            // change nothing where their group's slot is already filled.
            for (const fbxdoc::Texture* texture : ConnectedTextures(*m)) {
                const EmbeddedTexture image = ExtractEmbeddedTexture(texture, folder);
                if (image.bytes.empty()) continue;
                const std::string lower = Lower(image.name);
                for (const Keywords& group : groups) {
                    const bool hit = std::any_of(group.words.begin(), group.words.end(), [&](const char* word) {
                        return lower.find(word) != std::string::npos;
                    });
                    if (hit) {
                        BackstopBindTexture(image, *group.slot, material.name + group.suffix);
                        // A texture goes to one group at most, even when that group's slot was
                        // taken: it is not offered to the later groups.
                        break;
                    }
                }
            }
        }
        // Must follow all the passes, because the default factory packs the occlusion, roughness
        // and metallic maps and can only pack what is bound by now.
        _textures.finalize(material);
        // Recorded under the document's id and not the name, so two materials with the same name
        // stay separate.
        _materialIndices[m->id] = index;
        result.push_back(index);
    }
    return result;
}

}  // namespace fbx
