// Material: the metallic-roughness material of the 3D renderer.
//
//   auto plain = std::make_shared<Material>();                           // "Uninitialized", white
//   auto red = std::make_shared<Material>(MaterialPreset::DefaultRed);   // named, coloured
//   red->roughness_texture = roughnessMap;
//   red->FinalizeMetallicRoughnessTexture();   // packs occlusion, roughness, metallic (needs GL)
//
// A plain record: fields are public and read by the renderer every frame. Textures are shared with
// whatever else holds them. The packed metallic-roughness map holds occlusion in red, roughness in
// green and metallic in blue.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

class Texture;

enum class AlphaMode : int32_t {
    Mask = 0,
    Blend = 1,
    Opaque = 2,
};

enum class MaterialPreset : int32_t {
    DefaultRed = 0,
    DefaultGreen = 1,
    DefaultBlue = 2,
    DefaultYellow = 3,
    DefaultBlack = 4,
    DefaultWhite = 5,
};

class Material {
public:
    Material() = default;
    // Starts from the defaults and takes the preset's name and base colour; a value outside the
    // presets leaves the default material.
    explicit Material(MaterialPreset preset);

    // Builds `metallic_roughness_texture` ("<name>_packed_ORM", RGB, mipmapped, repeating) from the
    // single-channel occlusion, roughness and metallic textures, filling a missing roughness or
    // metallic channel from its factor and a missing occlusion channel with 255. Does nothing when
    // the packed map exists already or neither roughness nor metallic texture is set. Bad sources
    // are fatal (see FinalizePBRTextures). Needs a GL context.
    void FinalizeMetallicRoughnessTexture();

    std::string name = "Uninitialized";
    glm::vec4 base_color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 emissive{0.0f, 0.0f, 0.0f};
    float roughness = 0.9f;
    float metallic = 0.1f;
    float normal_scale = 1.0f;
    std::shared_ptr<Texture> base_color_texture;
    std::shared_ptr<Texture> normal_texture;
    std::shared_ptr<Texture> emissive_texture;
    std::shared_ptr<Texture> occlusion_texture;
    std::shared_ptr<Texture> metallic_roughness_texture;
    std::shared_ptr<Texture> metallic_texture;
    std::shared_ptr<Texture> roughness_texture;
    std::vector<glm::vec4> instance_base_colors;
    std::vector<glm::vec3> instance_emission_colors;
    AlphaMode alpha_mode = AlphaMode::Opaque;
    float alpha_cutoff = 0.95f;
    bool unlit = false;
    bool double_sided = false;
    uint32_t blend_src = 0x0302;  // GL_SRC_ALPHA
    uint32_t blend_dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
};
