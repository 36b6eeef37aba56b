// Vertex-attribute numbers shared by every piece of geometry and every shader.
//
// Geometry binds its arrays to these locations; shader text names a location by the enumerator's
// name between curly braces ("layout (location = {VertexAttribNormal}) in vec3 Normal;"), which
// ResolveVertexAttribPlaceholders replaces by the number when a source is loaded or generated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum VertexAttrib : int32_t {
    VertexAttribPosition = 0,
    VertexAttribNormal = 1,
    VertexAttribTexCoord1 = 2,
    VertexAttribTangent = 3,
    VertexAttribColor = 4,
    VertexAttribInstancedBaseColor = 5,
    VertexAttribInstancedEmissionColor = 6,
    VertexAttribTexCoord2 = 7,
    VertexAttribMatrix = 8,  // a 4 x 4 matrix per instance: locations 8 to 11
    VertexAttribNormalMatrix = 12,  // locations 12 to 15
    VertexAttribTargetPosition0 = 16,
    VertexAttribTargetPosition1 = 17,
    VertexAttribTargetPosition2 = 18,
    VertexAttribTargetPosition3 = 19,
    VertexAttribTargetPosition4 = 20,
    VertexAttribTargetPosition5 = 21,
    VertexAttribTargetPosition6 = 22,
    VertexAttribTargetPosition7 = 23,
    VertexAttribTargetNormal0 = 24,
    VertexAttribTargetNormal1 = 25,
    VertexAttribTargetNormal2 = 26,
    VertexAttribTargetNormal3 = 27,
    VertexAttribTargetTangent0 = 28,
    VertexAttribTargetTangent1 = 29,
    VertexAttribTargetTangent2 = 30,
    VertexAttribTargetTangent3 = 31,
    VertexAttribMax = 32,  // the number of locations; never a placeholder
};

// The enumerator's name ("VertexAttribPosition" ... "VertexAttribMax"). A number without a name
// (9 to 11, 13 to 15, negative, above 32) throws std::runtime_error.
std::string GetVertexAttribString(VertexAttrib attribute);

// Replaces every "{VertexAttribXxx}" of a named attribute by its number. Matching is exact and
// case-sensitive, comments included; "{VertexAttribMax}" and anything else in braces stay as they are.
std::string ResolveVertexAttribPlaceholders(std::string_view text);
