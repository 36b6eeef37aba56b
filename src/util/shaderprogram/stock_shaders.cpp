/*
 * Assembles small GLSL programs from inline text pieces and keeps two of them ready for drawing a
 * texture. Each constructor function fills a fresh ShaderConstructor with global declarations and
 * body statements for the vertex and fragment stages; no GL call is made until a ShaderProgram is
 * built from it. The stages are joined by name: what the vertex stage writes as an out variable,
 * the fragment stage must declare as an in variable of the same name and type. The two binders at
 * the end build their program once, then set its uniforms again on every call.
 */
#include "util/shaderprogram/stock_shaders.h"

#include <glm/ext/matrix_clip_space.hpp>

#include "util/shaderprogram/shaderprogram.h"

namespace {

// Writes the enumerator's number straight into the text, so these pieces carry no placeholder:
// VertexAttribTexCoord1 with "vec2 TexCoord;" gives "layout (location = 2) in vec2 TexCoord;".
std::string locationLine(VertexAttrib attribute, const std::string& declaration) {
    return "layout (location = " + std::to_string(static_cast<int32_t>(attribute)) + ") in " + declaration;
}

void addInline(ShaderConstructor& constructor, ShaderPieceType type, const std::string& text) {
    constructor.AddPiece(type, ShaderPieceKind::Inline, text);
}

// The vertex stage shared by the texture constructors.
std::shared_ptr<ShaderConstructor> makeTexture2DVertexStage(const std::string& name) {
    // The result has no fragment pieces yet; each caller adds its own, and they must read
    // TexCoordFrag as a vec2 to match the output declared here.
    auto constructor = std::make_shared<ShaderConstructor>(name, 420);
    addInline(*constructor, VertexGlobals, "uniform mat4 ProjectionMatrix;");
    addInline(*constructor, VertexGlobals, locationLine(VertexAttribPosition, "vec2 Position;"));
    addInline(*constructor, VertexGlobals, locationLine(VertexAttribTexCoord1, "vec2 TexCoord;"));
    addInline(*constructor, VertexGlobals, "out vec2 TexCoordFrag;");
    addInline(*constructor, VertexBody, "\tgl_Position = ProjectionMatrix * vec4( Position, 0.0, 1.0 );");
    addInline(*constructor, VertexBody, "\tTexCoordFrag = TexCoord;");
    return constructor;
}

// Counterpart of makeTexture2DVertexStage for shaders that need no uniform besides the sampler.
// The caller still has to add the body that writes FragColor.
void addTextureFragmentGlobals(ShaderConstructor& constructor) {
    addInline(constructor, FragmentGlobals, "uniform sampler2D Texture;");
    addInline(constructor, FragmentGlobals, "in vec2 TexCoordFrag;");
    addInline(constructor, FragmentGlobals, "out vec4 FragColor;");
}

// Binds `program` with the unit square's projection and texture unit 0.
void bindUnitSquareProgram(ShaderProgram& program) {
    // Maps 0..1 on both axes to clip space -1..1, so 0.5 lands on 0 and the unit square fills the
    // viewport. It is computed once and shared by both binders.
    static const glm::mat4 projection = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    // Binding comes first because the setters act on the program in use; in the other order the
    // values would go to whichever program was bound before.
    program.Bind();
    program.SetUniformMat4("ProjectionMatrix", projection);
    // A sampler uniform takes the index of a texture unit, not a texture's id.
    program.SetUniformInt("Texture", 0);
}

}  // namespace

// One colour for the whole shape, taken from the Color uniform. GL starts uniforms at zero, so
// until the caller sets Color the output is transparent black.
std::shared_ptr<ShaderConstructor> MakeColor2DConstructor(const std::string& name) {
    auto constructor = std::make_shared<ShaderConstructor>(name, 420);
    addInline(*constructor, VertexGlobals, "uniform mat4 ProjectionMatrix;");
    addInline(*constructor, VertexGlobals, locationLine(VertexAttribPosition, "vec2 Position;"));
    addInline(*constructor, VertexBody, "\tgl_Position = ProjectionMatrix * vec4( Position, 0.0, 1.0 );");
    addInline(*constructor, FragmentGlobals, "uniform vec4 Color;");
    addInline(*constructor, FragmentGlobals, "out vec4 FragColor;");
    addInline(*constructor, FragmentBody, "\tFragColor = Color;");
    return constructor;
}

// The 3D form of MakeColor2DConstructor, with the same fragment stage but a vec3 position and a
// second matrix that the caller must set as well.
std::shared_ptr<ShaderConstructor> MakeColor3DConstructor(const std::string& name) {
    auto constructor = std::make_shared<ShaderConstructor>(name, 420);
    addInline(*constructor, VertexGlobals, "uniform mat4 ProjectionMatrix;");
    addInline(*constructor, VertexGlobals, "uniform mat4 ModelViewMatrix;");
    addInline(*constructor, VertexGlobals, locationLine(VertexAttribPosition, "vec3 Position;"));
    // The product applies right to left: ModelViewMatrix first, then the projection. The w of 1.0
    // lets the translation in the matrices take effect.
    addInline(*constructor, VertexBody,
              "\tgl_Position = ProjectionMatrix * ModelViewMatrix * vec4( Position, 1.0 );");
    addInline(*constructor, FragmentGlobals, "uniform vec4 Color;");
    addInline(*constructor, FragmentGlobals, "out vec4 FragColor;");
    addInline(*constructor, FragmentBody, "\tFragColor = Color;");
    return constructor;
}

// Takes its colour from the vertex data instead of a uniform, so the geometry must supply a vec4
// at VertexAttribColor. ColorFrag carries it to the fragment stage, interpolated between the
// vertices.
std::shared_ptr<ShaderConstructor> MakeVertexColor3DConstructor(const std::string& name) {
    auto constructor = std::make_shared<ShaderConstructor>(name, 420);
    addInline(*constructor, VertexGlobals, "uniform mat4 ProjectionMatrix;");
    addInline(*constructor, VertexGlobals, "uniform mat4 ModelViewMatrix;");
    addInline(*constructor, VertexGlobals, locationLine(VertexAttribPosition, "vec3 Position;"));
    addInline(*constructor, VertexGlobals, locationLine(VertexAttribColor, "vec4 Color;"));
    addInline(*constructor, VertexGlobals, "out vec4 ColorFrag;");
    addInline(*constructor, VertexBody, "\tColorFrag = Color;");
    addInline(*constructor, VertexBody,
              "\tgl_Position = ProjectionMatrix * ModelViewMatrix * vec4( Position, 1.0 );");
    addInline(*constructor, FragmentGlobals, "in vec4 ColorFrag;");
    addInline(*constructor, FragmentGlobals, "out vec4 FragColor;");
    addInline(*constructor, FragmentBody, "\tFragColor = ColorFrag;");
    return constructor;
}

// Outputs the texel unchanged, alpha included, so any transparency depends on the caller's blend
// state.
std::shared_ptr<ShaderConstructor> MakeTexture2DConstructor(const std::string& name) {
    auto constructor = makeTexture2DVertexStage(name);
    addTextureFragmentGlobals(*constructor);
    addInline(*constructor, FragmentBody, "\tFragColor = texture( Texture, TexCoordFrag );");
    return constructor;
}

// Tints the texture component by component: a Color of (1, 1, 1, 0.5) keeps the texel's rgb and
// halves its alpha. A Color that was never set is zero and blanks the output.
std::shared_ptr<ShaderConstructor> MakeTexture2DColorConstructor(const std::string& name) {
    auto constructor = makeTexture2DVertexStage(name);
    addInline(*constructor, FragmentGlobals, "uniform sampler2D Texture;");
    addInline(*constructor, FragmentGlobals, "uniform vec4 Color;");
    addInline(*constructor, FragmentGlobals, "in vec2 TexCoordFrag;");
    addInline(*constructor, FragmentGlobals, "out vec4 FragColor;");
    addInline(*constructor, FragmentBody, "\tFragColor = texture( Texture, TexCoordFrag ) * Color;");
    return constructor;
}

std::shared_ptr<ShaderConstructor> MakeTexture2DMultiplyAlphaConstructor(const std::string& name) {
    auto constructor = makeTexture2DVertexStage(name);
    addTextureFragmentGlobals(*constructor);
    // Declares texel for the next piece, so these two must stay in this order.
    addInline(*constructor, FragmentBody, "\tvec4 texel = texture(Texture, TexCoordFrag);");
    // A texel of (0.8, 0.4, 0.2, 0.5) becomes (0.4, 0.2, 0.1, 1.0), as if laid over black.
    addInline(*constructor, FragmentBody, "\tFragColor = vec4(texel.rgb * texel.a, 1.0);");
    return constructor;
}

void BindDefaultTexture2DShader() {
    // Built on the first call, which therefore needs a current GL context; later calls reuse the
    // same program. A build failure here is fatal, as this constructor form leaves no choice.
    static ShaderProgram program(MakeTexture2DConstructor("DefaultTexture2DShader"));
    bindUnitSquareProgram(program);
}

// Keeps a separate static program, so calls to the two binders can alternate without rebuilding
// either.
void BindDefaultTexture2DMultiplyAlphaShader() {
    static ShaderProgram program(MakeTexture2DMultiplyAlphaConstructor("DefaultTexture2DMultiplyAlphaShader"));
    bindUnitSquareProgram(program);
}
