// RenderContextShaderPieces: composes a shader variant from the piece files under
// "data/objects3d/shaderpieces/".
//
//   RenderContextShaderPieces::LoadShaderPieces();   // once per process (every RenderContext calls it)
//   std::unique_ptr<ShaderProgram> program = pieces.GetShader(features, mode, lights, weights, material);
//
// A variant is a version-420 ShaderConstructor whose name is a block of header comments, with one
// `#define` per enabled feature in both stages, the weight and light counts, and the pieces of its
// pass; the shading code is in the piece files alone. Composition is pure text (ComposeShaderVariant,
// testable without GL); GetShader compiles it and throws std::runtime_error on a compile or link
// failure so that the render context can report it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "objects3d/context/render_context_draw_mode.h"
#include "objects3d/context/shader_features.h"

class ShaderConstructor;
class ShaderProgram;
class Material;

inline constexpr std::string_view kShaderPieceDirectory = "data/objects3d/shaderpieces/";

// The nine piece files in preload order.
inline constexpr std::array<std::string_view, 9> kShaderPieceFiles{
    "animation.glsl", "functions.glsl", "metallic-roughness.frag", "primitive.vert",  "textures.glsl",
    "tonemapping.glsl", "shadow_write.vert", "shadow_write.geom", "shadow_write.frag",
};

// What the program header says of the material that a variant was first composed for.
struct ShaderVariantMaterial {
    std::string name;
    bool base_color_texture = false;
    bool normal_texture = false;
    bool emissive_texture = false;
    bool occlusion_texture = false;
};

// The program name: "RenderContextShaderPieces" and the header comment lines, each ended by "\n".
std::string ShaderVariantName(const ShaderFeatures& features, RenderContextDrawMode mode, uint32_t lightCount,
                              const ShaderVariantMaterial& material);

// The constructor of one variant, pieces in the order the stages need them.
std::shared_ptr<ShaderConstructor> ComposeShaderVariant(const ShaderFeatures& features, RenderContextDrawMode mode,
                                                        uint32_t lightCount, uint32_t weightCount,
                                                        const ShaderVariantMaterial& material);

class RenderContextShaderPieces {
public:
    // Reads the nine piece files once per process (so that a pack-writing run records them);
    // later calls do nothing. A file the data layer cannot deliver throws its runtime error.
    static void LoadShaderPieces();
    static void LoadShaderPiece(std::string_view fileName);
    static bool PiecesLoaded() noexcept;

    // A new program for the variant; fatal when the pieces were never loaded, std::runtime_error
    // when a piece cannot be read or the text does not compile or link.
    std::unique_ptr<ShaderProgram> GetShader(const ShaderFeatures& features, RenderContextDrawMode mode,
                                             uint32_t lightCount, uint32_t weightCount,
                                             const Material& material) const;
};
