// Plain value types of the FBX document reader. Vertex data is single precision whatever the file
// stores; transforms are double precision.
#pragma once

namespace fbxdoc {

struct DVec3 {
    double x, y, z;
};

struct FVec2 {
    float x, y;
};

struct FVec3 {
    float x, y, z;
};

struct FVec4 {
    float x, y, z, w;
};

struct Color {
    float r, g, b;
};

// 4 x 4 doubles in column-major order acting on column vectors: row r, column c is m[c * 4 + r];
// m[12], m[13] and m[14] hold the translation.
struct Matrix {
    double m[16];
};

}  // namespace fbxdoc
