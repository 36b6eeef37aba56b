/*
 * Translates between vertex attributes, their names and their location numbers, so that shader
 * text can name a location symbolically. ResolveVertexAttribPlaceholders walks a fixed table of
 * attributes, asks GetVertexAttribString for each name, and swaps the braced name for the number.
 * A new attribute therefore needs both a case in the switch and an entry in the table: without the
 * case, resolving throws once the table lists it; without the entry, its placeholder stays in the
 * source.
 */
#include "util/shaderprogram/vertex_attrib.h"

#include <array>
#include <stdexcept>

#include <fmt/core.h>

// The strings are part of the shader syntax, since placeholders are built from them: changing one
// stops existing shader text from matching.
std::string GetVertexAttribString(VertexAttrib attribute) {
    switch (attribute) {
    case VertexAttribPosition: return "VertexAttribPosition";
    case VertexAttribNormal: return "VertexAttribNormal";
    case VertexAttribTexCoord1: return "VertexAttribTexCoord1";
    case VertexAttribTangent: return "VertexAttribTangent";
    case VertexAttribColor: return "VertexAttribColor";
    case VertexAttribInstancedBaseColor: return "VertexAttribInstancedBaseColor";
    case VertexAttribInstancedEmissionColor: return "VertexAttribInstancedEmissionColor";
    case VertexAttribTexCoord2: return "VertexAttribTexCoord2";
    case VertexAttribMatrix: return "VertexAttribMatrix";
    case VertexAttribNormalMatrix: return "VertexAttribNormalMatrix";
    case VertexAttribTargetPosition0: return "VertexAttribTargetPosition0";
    case VertexAttribTargetPosition1: return "VertexAttribTargetPosition1";
    case VertexAttribTargetPosition2: return "VertexAttribTargetPosition2";
    case VertexAttribTargetPosition3: return "VertexAttribTargetPosition3";
    case VertexAttribTargetPosition4: return "VertexAttribTargetPosition4";
    case VertexAttribTargetPosition5: return "VertexAttribTargetPosition5";
    case VertexAttribTargetPosition6: return "VertexAttribTargetPosition6";
    case VertexAttribTargetPosition7: return "VertexAttribTargetPosition7";
    case VertexAttribTargetNormal0: return "VertexAttribTargetNormal0";
    case VertexAttribTargetNormal1: return "VertexAttribTargetNormal1";
    case VertexAttribTargetNormal2: return "VertexAttribTargetNormal2";
    case VertexAttribTargetNormal3: return "VertexAttribTargetNormal3";
    case VertexAttribTargetTangent0: return "VertexAttribTargetTangent0";
    case VertexAttribTargetTangent1: return "VertexAttribTargetTangent1";
    case VertexAttribTargetTangent2: return "VertexAttribTargetTangent2";
    case VertexAttribTargetTangent3: return "VertexAttribTargetTangent3";
    case VertexAttribMax: return "VertexAttribMax";
    }
    // There is no default case, so a value without an enumerator falls out of the switch and ends
    // up here.
    throw std::runtime_error("Unhandled vertex attribute in GetVertexAttribString()");
}

namespace {

// Every attribute that shader text may name, in the order they are replaced.
constexpr std::array kPlaceholderAttributes{
    VertexAttribPosition,        VertexAttribNormal,          VertexAttribTexCoord1,
    VertexAttribTexCoord2,       VertexAttribTangent,         VertexAttribColor,
    VertexAttribInstancedBaseColor, VertexAttribInstancedEmissionColor, VertexAttribMatrix,
    VertexAttribNormalMatrix,    VertexAttribTargetPosition0, VertexAttribTargetPosition1,
    VertexAttribTargetPosition2, VertexAttribTargetPosition3, VertexAttribTargetPosition4,
    VertexAttribTargetPosition5, VertexAttribTargetPosition6, VertexAttribTargetPosition7,
    VertexAttribTargetNormal0,   VertexAttribTargetNormal1,   VertexAttribTargetNormal2,
    VertexAttribTargetNormal3,   VertexAttribTargetTangent0,  VertexAttribTargetTangent1,
    VertexAttribTargetTangent2,  VertexAttribTargetTangent3,
};

}  // namespace

// Works on a copy, one attribute at a time. The closing brace belongs to the match, so
// "{VertexAttribNormal}" cannot hit the start of "{VertexAttribNormalMatrix}" and the table's
// order does not affect the result.
std::string ResolveVertexAttribPlaceholders(std::string_view text) {
    std::string result(text);
    for (const VertexAttrib attribute : kPlaceholderAttributes) {
        // Doubled braces are literal ones in fmt, so this gives "{VertexAttribTangent}" with its
        // braces.
        const std::string placeholder = fmt::format("{{{}}}", GetVertexAttribString(attribute));
        const std::string number = std::to_string(static_cast<int32_t>(attribute));
        std::size_t position = result.find(placeholder);
        while (position != std::string::npos) {
            result.replace(position, placeholder.size(), number);
            // Resumes just behind the inserted digits. In "layout (location =
            // {VertexAttribTangent})" the match at 19 becomes "3" and the search goes on from 20,
            // which also finds repeated uses of the same name.
            position = result.find(placeholder, position + number.size());
        }
    }
    return result;
}
