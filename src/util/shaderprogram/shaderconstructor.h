// Generated GLSL: a ShaderConstructor assembles the text of each stage from pieces.
//
//   auto constructor = std::make_shared<ShaderConstructor>("Glow", 420);
//   constructor->AddPiece(VertexGlobals, ShaderPieceKind::Inline, "uniform mat4 ProjectionMatrix;");
//   constructor->AddPiece(FragmentBody, ShaderPieceKind::File, "data/objects3d/shaderpieces/glow.frag");
//   ShaderProgram program(constructor);  // generates, compiles and links every stage
//
// A stage's text is the version line, a banner naming the constructor, and the non-empty sections
// (globals, functions, body wrapped in main) in that order. File pieces are read through the
// data-file layer at every Generate, so each program built from a constructor reads them again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Index of a piece list. A stage is named by its globals type; its functions and body follow it.
enum ShaderPieceType : int32_t {
    VertexGlobals = 0,
    VertexFunctions = 1,
    VertexBody = 2,
    GeometryGlobals = 3,
    GeometryFunctions = 4,
    GeometryBody = 5,
    FragmentGlobals = 6,
    FragmentFunctions = 7,
    FragmentBody = 8,
    MAX = 9,  // the number of lists; never a list
};

enum class ShaderPieceKind : int32_t {
    File = 0,    // the text is the path of a piece file
    Inline = 1,  // the text is GLSL, used unchanged
};

struct ShaderPiece {
    ShaderPieceKind kind = ShaderPieceKind::Inline;
    std::string text;

    // The GLSL this piece contributes; a file piece is read again at every call.
    std::string GetText() const;
};

class ShaderConstructor {
public:
    ShaderConstructor(std::string name, int32_t glslVersion);

    // Appends a piece to the list of `type`; MAX is fatal ("Assert failed").
    void AddPiece(ShaderPieceType type, ShaderPieceKind kind, const std::string& text);

    // The list of `type`. MAX throws "Can't use type MAX as actual type", any other value outside the
    // lists throws "Logic error" (std::runtime_error).
    std::vector<ShaderPiece>& GetPiecesFromType(ShaderPieceType type);
    const std::vector<ShaderPiece>& GetPiecesFromType(ShaderPieceType type) const;

    // The full GLSL text of one stage: VertexGlobals, GeometryGlobals or FragmentGlobals (anything
    // else is fatal, "Assert failed").
    std::string Generate(ShaderPieceType stage) const;

    const std::string& name() const noexcept { return _name; }
    int32_t glsl_version() const noexcept { return _glsl_version; }

private:
    std::string _name;
    int32_t _glsl_version;
    std::array<std::vector<ShaderPiece>, MAX> _pieces;
};

// The lines of a piece file, read through the data-file layer (no fallback folder).
std::vector<std::string> ReadShaderPieceLines(const std::string& path);

// Splits file bytes into lines at each line feed: line feeds and zero bytes are dropped; a final
// line feed starts no extra line, and text after the last line feed is a line of its own.
std::vector<std::string> SplitShaderPieceLines(const std::vector<uint8_t>& bytes);

// The text of a piece file's lines: every line followed by "\n", except lines that begin with "//!".
std::string JoinShaderPieceLines(const std::vector<std::string>& lines);
