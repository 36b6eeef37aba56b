/*
 * Fills material and texture objects and embedded-media entries from their elements. Materials
 * start from their defaults, and recognised property entries overwrite single fields through
 * tables of names and member pointers. Textures only keep the names found in their element; the
 * link to embedded media is made by comparing bytes when getEmbeddedData is called, so textures
 * and videos may be parsed in either order.
 */
#include "fbxdoc/materials.h"

#include "fbxdoc/page_allocator.h"
#include "fbxdoc/scene.h"

namespace fbxdoc {

namespace {

// Rounds to float even where the result is kept as a double: 0.1 is stored as about 0.100000001.
float singleFloat(const Property& p) noexcept {
    return static_cast<float>(p.value.toDouble());
}

// Three values from `p` on, each rounded to float; false when the entry ends first.
bool readColor(const Property* p, Color& out) noexcept {
    if (!p || !p->next || !p->next->next) {
        return false;
    }
    // Written only once all three values are known to exist, so a short entry leaves the colour as
    // it was.
    out = {singleFloat(*p), singleFloat(*p->next), singleFloat(*p->next->next)};
    return true;
}

// A missing child and a child without properties both give an empty span.
DataSpan firstValueOf(const Element& element, const char* child_name) noexcept {
    const Element* child = element.findChild(child_name);
    return child && child->first_property ? child->first_property->value : DataSpan{};
}

}  // namespace

int32_t textureSlotOf(const DataSpan& property_name) noexcept {
    // The position is the result, so the names must stay in the order of TextureSlot:
    // "EmissiveColor" is at position 5, which is EMISSIVE.
    static constexpr const char* names[TEXTURE_SLOT_COUNT] = {
        "DiffuseColor", "NormalMap", "SpecularColor", "ShininessExponent",
        "AmbientColor", "EmissiveColor", "ReflectionFactor",
    };
    for (int32_t slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot) {
        if (property_name == names[slot]) {
            return slot;
        }
    }
    return -1;
}

MaterialImpl* parseMaterial(Scene& scene, Element& element, PageAllocator& allocator) {
    MaterialImpl* material = allocator.allocate<MaterialImpl>(scene, element);
    const Element* list = element.findChild("Properties70");
    // Entry name and value position belong to the list format and must change together. Positions
    // count from zero, so 4 is the fifth property.
    const char* entry_name = "P";
    int value_index = 4;
    // The older list is consulted only when the newer one is absent; an empty "Properties70" still
    // wins.
    if (!list) {
        list = element.findChild("Properties60");
        entry_name = "Property";
        value_index = 3;
    }
    // Without either list the material is still valid and keeps its defaults.
    if (!list) {
        return material;
    }
    struct ColorField {
        const char* name;
        Color MaterialImpl::*field;
    };
    struct FactorField {
        const char* name;
        double MaterialImpl::*field;
    };
    static constexpr ColorField colors[] = {
        {"DiffuseColor", &MaterialImpl::diffuse_color},   {"SpecularColor", &MaterialImpl::specular_color},
        {"ReflectionColor", &MaterialImpl::reflection_color}, {"AmbientColor", &MaterialImpl::ambient_color},
        {"EmissiveColor", &MaterialImpl::emissive_color},
    };
    static constexpr FactorField factors[] = {
        {"DiffuseFactor", &MaterialImpl::diffuse_factor},
        {"SpecularFactor", &MaterialImpl::specular_factor},
        {"ReflectionFactor", &MaterialImpl::reflection_factor},
        {"Shininess", &MaterialImpl::shininess},
        {"ShininessExponent", &MaterialImpl::shininess_exponent},
        {"AmbientFactor", &MaterialImpl::ambient_factor},
        {"BumpFactor", &MaterialImpl::bump_factor},
        {"EmissiveFactor", &MaterialImpl::emissive_factor},
        {"Opacity", &MaterialImpl::opacity},
    };
    // Entries are applied in file order, so when a name occurs twice the later usable value stays.
    for (const Element* entry = list->child; entry; entry = entry->sibling) {
        if (!(entry->id == entry_name) || !entry->first_property) {
            continue;
        }
        const DataSpan& name = entry->first_property->value;
        const Property* value = entry->getProperty(value_index);
        if (!value) {
            continue;
        }
        if (name == "ShadingModel") {
            material->shading_model = value->value;
        }
        for (const ColorField& f : colors) {
            if (name == f.name) {
                // The result is ignored on purpose of the defaults: a colour with fewer than three
                // values keeps its previous value and the material is still accepted.
                readColor(value, material->*f.field);
            }
        }
        for (const FactorField& f : factors) {
            if (name == f.name) {
                material->*f.field = singleFloat(*value);
            }
        }
    }
    return material;
}

TextureImpl* parseTexture(Scene& scene, Element& element, PageAllocator& allocator) {
    TextureImpl* texture = allocator.allocate<TextureImpl>(scene, element);
    // Textures use the spelling "FileName", whereas parseVideo looks for "Filename".
    texture->filename = firstValueOf(element, "FileName");
    texture->media = firstValueOf(element, "Media");
    texture->relative_filename = firstValueOf(element, "RelativeFilename");
    return texture;
}

void parseVideo(Scene& scene, const Element& element) {
    const Property* name = element.getProperty(1);
    const Element* content = element.findChild("Content");
    const Element* filename = element.findChild("Filename");
    // An element lacking any of these parts is skipped without an error, so a video that only
    // refers to an outside file adds no entry.
    if (!name || name->type != 'S' || !content || !content->first_property || !filename ||
        !filename->first_property || filename->first_property->type != 'S') {
        return;
    }
    EmbeddedMedia media;
    media.filename = filename->first_property->value;
    media.name = name->value;
    const Property* payload = content->first_property;
    // Type 'R' holds the raw bytes in one property. Otherwise the text pieces begin at the second
    // property, and base64 is null if there is none; content then stays unset.
    if (payload->type == 'R') {
        media.content = payload->value;
    } else {
        media.base64 = payload->next;
        media.is_base64 = true;
    }
    scene.embedded.push(media);
}

DataSpan TextureImpl::getEmbeddedData() const {
    // Returning early keeps a texture without media from matching an entry whose name is empty
    // too.
    if (media.empty()) {
        return media;
    }
    for (const EmbeddedMedia& entry : scene->embedded) {
        // The first entry with the same name decides, even when it holds base64 text and its
        // content is therefore empty.
        if (entry.name.sameBytes(media)) {
            return entry.content;
        }
    }
    return {};
}

}  // namespace fbxdoc
