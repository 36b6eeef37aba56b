// Transforms of FBX objects: column-major double matrices acting on column vectors (in A·B, B acts
// first), Euler rotations by rotation order, the local matrix with pivots, offsets, pre- and
// post-rotation, the global matrix through the parent chain, and a mesh's geometric matrix. Angles
// are degrees. The object operations themselves are members of Object and Mesh.
#pragma once

#include "fbxdoc/vec_types.h"

namespace fbxdoc {

Matrix multiplyMatrices(const Matrix& a, const Matrix& b) noexcept;
// Rotation orders 0 XYZ, 1 XZY, 2 YZX, 3 YXZ, 4 ZXY, 5 and 6 ZYX (axis applied first first); any
// other order is 0.
Matrix rotationMatrix(const DVec3& degrees, int rotation_order) noexcept;
Matrix translationMatrix(const DVec3& t) noexcept;
Matrix scalingMatrix(const DVec3& s) noexcept;

}  // namespace fbxdoc
