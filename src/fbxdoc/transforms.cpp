/*
 * Builds the placement of FBX nodes from their properties as column-major matrices, with the
 * element at a given row and column stored at m[column * 4 + row]. Single-axis rotations,
 * translations and scalings are the pieces; evalLocal chains them into a node's local matrix, and
 * getGlobalTransform multiplies the locals from the root down. Nothing is cached, so each call
 * reads the properties again. Fallback values are zero, or one for scalings, which leaves the
 * matrix unaffected.
 */
#include "fbxdoc/transforms.h"

#include <cmath>
#include <vector>

#include "fbxdoc/geometry.h"
#include "fbxdoc/object.h"
#include "fbxdoc/skins.h"

namespace fbxdoc {

namespace {

// Pi divided by 180; the rotation helpers take radians, while the properties hold degrees.
constexpr double degrees_to_radians = 0.017453292519943295;

// Rotation by `a` radians about axis 0 (X), 1 (Y) or 2 (Z): the next axis u turns towards the one after
// it, v (column u becomes (c, s) in u, v; column v becomes (-s, c)).
Matrix axisRotation(int axis, double a) noexcept {
    Matrix m = identityMatrix();
    // Wrapping keeps the cyclic order X, Y, Z, X, so one formula gets the signs right for each
    // axis. For Y, u is 2 and v is 0: the cosines go to m[10] and m[0], the sine to m[8] and its
    // negative to m[2].
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    const double c = std::cos(a);
    const double s = std::sin(a);
    m.m[u * 4 + u] = c;
    m.m[u * 4 + v] = s;
    m.m[v * 4 + u] = -s;
    m.m[v * 4 + v] = c;
    return m;
}

Matrix rotationX(double a) noexcept {
    return axisRotation(0, a);
}

Matrix rotationY(double a) noexcept {
    return axisRotation(1, a);
}

Matrix rotationZ(double a) noexcept {
    return axisRotation(2, a);
}

// On a vector c acts first and a last, so a rotation order is passed backwards: XYZ is product(rz,
// ry, rx).
Matrix product(const Matrix& a, const Matrix& b, const Matrix& c) noexcept {
    return multiplyMatrices(multiplyMatrices(a, b), c);
}

DVec3 negated(const DVec3& v) noexcept {
    return {-v.x, -v.y, -v.z};
}

constexpr DVec3 zero = {0, 0, 0};
constexpr DVec3 one = {1, 1, 1};

}  // namespace

Matrix multiplyMatrices(const Matrix& a, const Matrix& b) noexcept {
    Matrix r{};
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                // Row of a times column of b, so order matters: a translation by 1 in x times a
                // scaling by 2 leaves m[12] at 1, while the swapped product makes it 2.
                sum += a.m[k * 4 + row] * b.m[c * 4 + k];
            }
            r.m[c * 4 + row] = sum;
        }
    }
    return r;
}

Matrix rotationMatrix(const DVec3& degrees, int rotation_order) noexcept {
    const Matrix rx = rotationX(degrees.x * degrees_to_radians);
    const Matrix ry = rotationY(degrees.y * degrees_to_radians);
    const Matrix rz = rotationZ(degrees.z * degrees_to_radians);
    switch (rotation_order) {
    case 1:
        return product(ry, rz, rx);
    case 2:
        return product(rx, rz, ry);
    case 3:
        return product(rz, rx, ry);
    case 4:
        return product(ry, rx, rz);
    case 5:
    case 6:
        return product(rx, ry, rz);
    default:
        return product(rz, ry, rx);
    }
}

Matrix translationMatrix(const DVec3& t) noexcept {
    Matrix m = identityMatrix();
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    return m;
}

Matrix scalingMatrix(const DVec3& s) noexcept {
    Matrix m = identityMatrix();
    m.m[0] = s.x;
    m.m[5] = s.y;
    m.m[10] = s.z;
    return m;
}

DVec3 Object::getLocalTranslation() const noexcept {
    return readVec3Property("Lcl Translation", zero);
}

DVec3 Object::getLocalRotation() const noexcept {
    return readVec3Property("Lcl Rotation", zero);
}

DVec3 Object::getLocalScaling() const noexcept {
    return readVec3Property("Lcl Scaling", one);
}

// Translation, rotation and scaling are parameters, so a caller can put in animated values while
// pivots, offsets and rotation order still come from the properties.
Matrix Object::evalLocal(const DVec3& translation, const DVec3& rotation, const DVec3& scaling) const noexcept {
    const DVec3 rotation_pivot = readVec3Property("RotationPivot", zero);
    const DVec3 scaling_pivot = readVec3Property("ScalingPivot", zero);
    const int rotation_order = readIntProperty("RotationOrder", 0);
    const DVec3 pre_rotation = readVec3Property("PreRotation", zero);
    const DVec3 post_rotation = readVec3Property("PostRotation", zero);
    const DVec3 rotation_offset = readVec3Property("RotationOffset", zero);
    const DVec3 scaling_offset = readVec3Property("ScalingOffset", zero);

    // Undoes an XYZ rotation by negating the angles and also reversing the order. Negating alone
    // would not give the inverse once more than one axis turns.
    const Matrix post_inverse = product(rotationX(-post_rotation.x * degrees_to_radians),
                                        rotationY(-post_rotation.y * degrees_to_radians),
                                        rotationZ(-post_rotation.z * degrees_to_radians));
    // Read from the bottom up for the order in which a point meets them. Each pivot is moved to
    // the origin and back around its operation: with scaling pivot 1 and scaling 2, x = 3 becomes
    // 2, then 4, then 5, while x = 1 stays put.
    const Matrix factors[] = {
        translationMatrix(translation),
        translationMatrix(rotation_offset),
        translationMatrix(rotation_pivot),
        rotationMatrix(pre_rotation, 0),
        rotationMatrix(rotation, rotation_order),
        post_inverse,
        translationMatrix(negated(rotation_pivot)),
        translationMatrix(scaling_offset),
        translationMatrix(scaling_pivot),
        scalingMatrix(scaling),
        translationMatrix(negated(scaling_pivot)),
    };
    Matrix local = factors[0];
    for (size_t i = 1; i < sizeof(factors) / sizeof(factors[0]); ++i) {
        local = multiplyMatrices(local, factors[i]);
    }
    return local;
}

Matrix Object::getGlobalTransform() const {
    // Top-down over the parent chain, without recursion: a file may nest nodes very deeply.
    std::vector<const Object*> chain;
    // Runs from this node to the root, so the root ends up last. The parent links must not form a
    // cycle, or the walk would not end.
    for (const Object* o = this; o; o = o->parent) {
        chain.push_back(o);
    }
    const auto local = [](const Object& o) {
        return o.evalLocal(o.getLocalTranslation(), o.getLocalRotation(), o.getLocalScaling());
    };
    // The chain holds at least this node, so back() is valid even without a parent.
    Matrix global = local(*chain.back());
    // Starts after the root, which is already in the result. Each child goes on the right because
    // its points pass through its own local matrix first: A over B over C gives A·B·C.
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
        global = multiplyMatrices(global, local(**it));
    }
    return global;
}

Matrix MeshImpl::getGeometricMatrix() const {
    const DVec3 translation = readVec3Property("GeometricTranslation", zero);
    const DVec3 rotation = readVec3Property("GeometricRotation", zero);
    const DVec3 scaling = readVec3Property("GeometricScaling", one);
    Matrix rotate = rotationMatrix(rotation, 0);
    // Writing the last column gives the same matrix as translation times rotation, since a pure
    // rotation has zeros there.
    rotate.m[12] = translation.x;
    rotate.m[13] = translation.y;
    rotate.m[14] = translation.z;
    // Rounds to single precision, so a stored 0.1 scales by about 0.1000000015.
    const DVec3 single_scaling = {static_cast<float>(scaling.x), static_cast<float>(scaling.y),
                                  static_cast<float>(scaling.z)};
    return multiplyMatrices(scalingMatrix(single_scaling), rotate);
}

}  // namespace fbxdoc
