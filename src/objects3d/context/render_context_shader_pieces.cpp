/*
 * Builds the source text of a shader variant and hands it to a program for compiling. The pieces
 * must be loaded first, which sets a process-wide flag that GetShader checks. GetShader then
 * reduces the material to a name and four texture flags, and ComposeShaderVariant turns these, the
 * features and the counts into an ordered list of inline defines and piece files. Header text and
 * defines come from the same walk over the enabled features, so both list them in the same order.
 */
#include "objects3d/context/render_context_shader_pieces.h"

#include <fmt/core.h>

#include "objects3d/material.h"
#include "util/data/data.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

// Shared by all instances, since loading is static; it goes from false to true once and is never
// reset.
bool pieces_loaded = false;

const char* yesNo(bool value) { return value ? "true" : "false"; }

std::string piecePath(std::string_view fileName) {
    return std::string(kShaderPieceDirectory) + std::string(fileName);
}

void addFile(ShaderConstructor& constructor, ShaderPieceType type, std::string_view fileName) {
    constructor.AddPiece(type, ShaderPieceKind::File, piecePath(fileName));
}

void addInline(ShaderConstructor& constructor, ShaderPieceType type, const std::string& text) {
    constructor.AddPiece(type, ShaderPieceKind::Inline, text);
}

// Visits in ascending enum order, so equal feature sets give the same text whatever order their
// flags were set in.
template <typename Visit>
void forEachEnabled(const ShaderFeatures& features, Visit&& visit) {
    for (int32_t index = 0; index < kShaderFeatureCount; ++index) {
        const auto feature = static_cast<ShaderFeature>(index);
        if (features.IsEnabled(feature)) {
            visit(ShaderFeatureName(feature));
        }
    }
}

}  // namespace

// The weight count is not part of the name: two variants that differ only in it carry identical
// headers. The material lines describe the material passed in here, and do not affect the code
// that is composed.
std::string ShaderVariantName(const ShaderFeatures& features, RenderContextDrawMode mode, uint32_t lightCount,
                              const ShaderVariantMaterial& material) {
    std::string name = "RenderContextShaderPieces\n";
    name += "//  draw_mode:       " + GetRenderContextDrawModeQualifiedString(mode) + "\n";
    name += "//  num_lights:      " + std::to_string(lightCount) + "\n";
    name += "//  material:        " + material.name + "\n";
    name += std::string("//    diffuse_tex:   ") + yesNo(material.base_color_texture) + "\n";
    name += std::string("//    normal_tex:    ") + yesNo(material.normal_texture) + "\n";
    name += std::string("//    emission_tex:  ") + yesNo(material.emissive_texture) + "\n";
    name += std::string("//    occlusion_tex: ") + yesNo(material.occlusion_texture) + "\n";
    forEachEnabled(features, [&](std::string_view define) {
        name += "//  #define ";
        name += define;
        name += "\n";
    });
    return name;
}

std::shared_ptr<ShaderConstructor> ComposeShaderVariant(const ShaderFeatures& features, RenderContextDrawMode mode,
                                                        uint32_t lightCount, uint32_t weightCount,
                                                        const ShaderVariantMaterial& material) {
    auto constructor =
        std::make_shared<ShaderConstructor>(ShaderVariantName(features, mode, lightCount, material), 420);
    // The defines go in ahead of the piece files because a GLSL preprocessor test sees only what
    // was defined above it. They reach the vertex and fragment stages, not the geometry stage of
    // the shadow pass.
    forEachEnabled(features, [&](std::string_view define) {
        const std::string line = "#define " + std::string(define);
        addInline(*constructor, VertexGlobals, line);
        addInline(*constructor, FragmentGlobals, line);
    });
    // The depth pass has its own three stages and returns before the count defines, so its pieces
    // cannot rely on WEIGHT_COUNT or LIGHT_COUNT. This is also the one pass that gets a geometry
    // stage.
    if (mode == RenderContextDrawMode::ShadowDepthWrite) {
        addFile(*constructor, VertexGlobals, "shadow_write.vert");
        addFile(*constructor, GeometryGlobals, "shadow_write.geom");
        addFile(*constructor, FragmentGlobals, "shadow_write.frag");
        return constructor;
    }
    // Only the vertex stage gets the weight count, while both stages get the light count. With 2
    // weights and 3 lights, the vertex text has WEIGHT_COUNT 2 and LIGHT_COUNT 3, and the fragment
    // text LIGHT_COUNT 3 alone.
    addInline(*constructor, VertexGlobals, fmt::format("#define WEIGHT_COUNT {}", weightCount));
    const std::string lights = "#define LIGHT_COUNT " + std::to_string(lightCount);
    addInline(*constructor, VertexGlobals, lights);
    addInline(*constructor, FragmentGlobals, lights);
    addFile(*constructor, VertexGlobals, "animation.glsl");
    addFile(*constructor, VertexGlobals, "primitive.vert");
    // GLSL needs a declaration before its use, so the shared fragment pieces precede the main
    // shading file; keep that one last.
    addFile(*constructor, FragmentGlobals, "tonemapping.glsl");
    addFile(*constructor, FragmentGlobals, "textures.glsl");
    addFile(*constructor, FragmentGlobals, "functions.glsl");
    addFile(*constructor, FragmentGlobals, "metallic-roughness.frag");
    return constructor;
}

void RenderContextShaderPieces::LoadShaderPieces() {
    if (pieces_loaded) {
        return;
    }
    LogVerbose("\t[RenderContextShaderPieces] Loading shader pieces.");
    for (const std::string_view file : kShaderPieceFiles) {
        LoadShaderPiece(file);
    }
    // Set only after the last file: if a load throws, the flag stays false and the next call
    // starts again from the first file.
    pieces_loaded = true;
}

void RenderContextShaderPieces::LoadShaderPiece(std::string_view fileName) {
    // The returned data is dropped on purpose, as the call is made for the read itself;
    // composition later refers to the pieces by path.
    static_cast<void>(DataFile::load(piecePath(fileName), "rt", false));
}

bool RenderContextShaderPieces::PiecesLoaded() noexcept { return pieces_loaded; }

std::unique_ptr<ShaderProgram> RenderContextShaderPieces::GetShader(const ShaderFeatures& features,
                                                                    RenderContextDrawMode mode, uint32_t lightCount,
                                                                    uint32_t weightCount,
                                                                    const Material& material) const {
    if (!pieces_loaded) {
        ExitMsg(__FILE__, __LINE__, "GetShader called without RenderContextShaderPieces being initialized!");
    }
    // Texture pointers become plain flags here, which keeps the composition free of Material and
    // GL objects.
    const ShaderVariantMaterial header{material.name, material.base_color_texture != nullptr,
                                       material.normal_texture != nullptr, material.emissive_texture != nullptr,
                                       material.occlusion_texture != nullptr};
    return std::make_unique<ShaderProgram>(ComposeShaderVariant(features, mode, lightCount, weightCount, header),
                                           ShaderBuildFailure::Throw);
}
