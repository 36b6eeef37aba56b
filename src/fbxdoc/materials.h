// Materials with their colours, factors and seven texture slots; textures with their file names and
// embedded image; embedded media ("Video" elements with content).
//
// Values come from "Properties70" entries "P" (value at the fifth property) or, for materials in
// older files, "Properties60" entries "Property" (value at the fourth). Factors and colours are kept
// in single precision. Texture slots are filled by the connections (first connection wins).
#pragma once

#include "fbxdoc/data_span.h"
#include "fbxdoc/object.h"
#include "fbxdoc/vec_types.h"

namespace fbxdoc {

class PageAllocator;
class Texture;

enum TextureSlot : int32_t {
    DIFFUSE = 0,
    NORMAL = 1,
    SPECULAR = 2,
    SHININESS = 3,
    AMBIENT = 4,
    EMISSIVE = 5,
    REFLECTION = 6,
    TEXTURE_SLOT_COUNT = 7,
};

// The slot a texture connected under `property_name` fills; -1 for names that fill none.
int32_t textureSlotOf(const DataSpan& property_name) noexcept;

class Material : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::MATERIAL; }
    virtual Color getDiffuseColor() const = 0;
    virtual Color getSpecularColor() const = 0;
    virtual Color getReflectionColor() const = 0;
    virtual Color getAmbientColor() const = 0;
    virtual Color getEmissiveColor() const = 0;
    virtual double getDiffuseFactor() const = 0;
    virtual double getSpecularFactor() const = 0;
    virtual double getReflectionFactor() const = 0;
    virtual double getShininess() const = 0;
    virtual double getShininessExponent() const = 0;
    virtual double getAmbientFactor() const = 0;
    virtual double getBumpFactor() const = 0;
    virtual double getEmissiveFactor() const = 0;
    virtual double getOpacity() const = 0;
    virtual DataSpan getShadingModel() const = 0;
    virtual const Texture* getTexture(int32_t slot) const = 0;
};

class MaterialImpl final : public Material {
public:
    const Texture* textures[TEXTURE_SLOT_COUNT] = {};
    DataSpan shading_model;
    Color diffuse_color = {1, 1, 1};
    Color specular_color = {0, 0, 0};
    Color reflection_color = {0, 0, 0};
    Color ambient_color = {0, 0, 0};
    Color emissive_color = {0, 0, 0};
    double diffuse_factor = 1;
    double specular_factor = 0;
    double reflection_factor = 0;
    double shininess = 0;
    double shininess_exponent = 0;
    double ambient_factor = 0;
    double bump_factor = 1;
    double emissive_factor = 0;
    double opacity = 1;

    using Material::Material;
    Color getDiffuseColor() const override { return diffuse_color; }
    Color getSpecularColor() const override { return specular_color; }
    Color getReflectionColor() const override { return reflection_color; }
    Color getAmbientColor() const override { return ambient_color; }
    Color getEmissiveColor() const override { return emissive_color; }
    double getDiffuseFactor() const override { return diffuse_factor; }
    double getSpecularFactor() const override { return specular_factor; }
    double getReflectionFactor() const override { return reflection_factor; }
    double getShininess() const override { return shininess; }
    double getShininessExponent() const override { return shininess_exponent; }
    double getAmbientFactor() const override { return ambient_factor; }
    double getBumpFactor() const override { return bump_factor; }
    double getEmissiveFactor() const override { return emissive_factor; }
    double getOpacity() const override { return opacity; }
    DataSpan getShadingModel() const override { return shading_model; }
    const Texture* getTexture(int32_t slot) const override { return textures[slot]; }
};

class Texture : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::TEXTURE; }
    virtual DataSpan getFileName() const = 0;
    virtual DataSpan getRelativeFileName() const = 0;
    // The raw bytes (4-byte length, then the data) of the embedded media named by the texture's
    // "Media"; empty when none matches or the media is base64 text.
    virtual DataSpan getEmbeddedData() const = 0;
};

class TextureImpl final : public Texture {
public:
    DataSpan media;
    DataSpan filename;
    DataSpan relative_filename;

    using Texture::Texture;
    DataSpan getFileName() const override { return filename; }
    DataSpan getRelativeFileName() const override { return relative_filename; }
    DataSpan getEmbeddedData() const override;
};

MaterialImpl* parseMaterial(Scene& scene, Element& element, PageAllocator& allocator);
TextureImpl* parseTexture(Scene& scene, Element& element, PageAllocator& allocator);
// Adds an embedded-media entry for a "Video" element with a name, content and file name.
void parseVideo(Scene& scene, const Element& element);

}  // namespace fbxdoc
