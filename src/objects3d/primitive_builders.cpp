/*
 * Generates planes, boxes, cubes and spheres as unindexed triangles, so every corner of a triangle
 * is a vertex of its own with its own normal and texture coordinates. Boxes and cubes share a
 * table of signed corners that AppendBox scales and shifts; spheres come from icosahedron faces
 * that SubdivideIcosahedronFace splits recursively. The Primitive builders start from
 * MakeTriangleSoup, which sets the strides, and then fill the arrays. Positions, normals and
 * texture coordinates must grow together, because vertex n is found by its place in each.
 */
#include "objects3d/primitive_builders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

#include "objects3d/primitive.h"
#include "util/easydraw/shape_geometry.h"

namespace {

// One box vertex: the corner's sign per axis and which end of the face's texture range u and v take
// (false the low end, true the high end).
struct BoxCorner {
    int8_t x, y, z;
    bool u_high, v_high;
};

// Four distinct corners stored as six, in the order A B C, C B D, since there is no index list to
// share them.
struct BoxFace {
    glm::vec3 normal;
    std::array<BoxCorner, 6> corners;
};

// Faces +Z, -Z, +Y, -Y, +X, -X; two triangles each, counter-clockwise seen from outside.
constexpr std::array<BoxFace, 6> kBoxFaces{{
    {{0, 0, 1},
     {{{-1, -1, 1, false, false},
       {1, -1, 1, true, false},
       {-1, 1, 1, false, true},
       {-1, 1, 1, false, true},
       {1, -1, 1, true, false},
       {1, 1, 1, true, true}}}},
    {{0, 0, -1},
     {{{-1, -1, -1, true, false},
       {-1, 1, -1, true, true},
       {1, -1, -1, false, false},
       {1, -1, -1, false, false},
       {-1, 1, -1, true, true},
       {1, 1, -1, false, true}}}},
    {{0, 1, 0},
     {{{-1, 1, -1, false, true},
       {-1, 1, 1, false, false},
       {1, 1, -1, true, true},
       {1, 1, -1, true, true},
       {-1, 1, 1, false, false},
       {1, 1, 1, true, false}}}},
    {{0, -1, 0},
     {{{-1, -1, -1, true, true},
       {1, -1, -1, false, true},
       {-1, -1, 1, true, false},
       {-1, -1, 1, true, false},
       {1, -1, -1, false, true},
       {1, -1, 1, false, false}}}},
    {{1, 0, 0},
     {{{1, -1, -1, true, false},
       {1, 1, -1, true, true},
       {1, -1, 1, false, false},
       {1, -1, 1, false, false},
       {1, 1, -1, true, true},
       {1, 1, 1, false, true}}}},
    {{-1, 0, 0},
     {{{-1, -1, -1, false, false},
       {-1, -1, 1, true, false},
       {-1, 1, -1, false, true},
       {-1, 1, -1, false, true},
       {-1, -1, 1, true, false},
       {-1, 1, 1, true, true}}}},
}};

// Position of the -Y entry in kBoxFaces. Reordering that table means changing this and the texture
// order in GenerateBoxGeometry as well.
constexpr std::size_t kBottomFace = 3;

// The texture range of one face: u from low.x to high.x, v from low.y to high.y.
struct FaceTexture {
    // The ends are picked by the corner flags and never compared, so a low above its high simply
    // mirrors the texture.
    glm::vec2 low;
    glm::vec2 high;
};

void AppendBox(const glm::vec3& centre, const glm::vec3& half, const std::array<FaceTexture, 6>& textures,
               bool flipBottomTexture, std::vector<float>& positions, std::vector<float>& normals,
               std::vector<float>& texcoords) {
    for (std::size_t f = 0; f < kBoxFaces.size(); ++f) {
        const BoxFace& face = kBoxFaces[f];
        const FaceTexture& texture = textures[f];
        const bool flip = flipBottomTexture && f == kBottomFace;
        for (const BoxCorner& corner : face.corners) {
            // Each sign picks one side of the centre: centre.x 2 with half.x 0.5 gives 1.5 or 2.5.
            positions.insert(positions.end(), {centre.x + corner.x * half.x, centre.y + corner.y * half.y,
                                               centre.z + corner.z * half.z});
            normals.insert(normals.end(), {face.normal.x, face.normal.y, face.normal.z});
            // Unequal acts as exclusive or: with `flip` both ends swap, which turns the face's
            // texture by 180 degrees. The bottom corner (-1, -1, -1), stored as high and high,
            // then takes low and low.
            const bool uHigh = corner.u_high != flip;
            const bool vHigh = corner.v_high != flip;
            texcoords.insert(texcoords.end(),
                             {uHigh ? texture.high.x : texture.low.x, vHigh ? texture.high.y : texture.low.y});
        }
    }
}

// Tangent and colour strides stay 0, which keeps those arrays out of the upload; a builder that
// adds one must set its stride.
std::shared_ptr<Primitive> MakeTriangleSoup(const char* name) {
    auto primitive = std::make_shared<Primitive>();
    primitive->name = name;
    primitive->position_stride = 3;
    primitive->normal_stride = 3;
    primitive->texcoord_stride = 2;
    return primitive;
}

// Texture u of a unit vector: its angle around the y axis, 0 to 1.
float AroundU(const glm::vec3& v) {
    // The factor is 1 / (2 pi), so atan2's range of -pi to pi becomes 0 to 1: +z gives 0.5 and +x
    // gives 0.75. The jump from 1 back to 0 lies at -z.
    return std::atan2(v.x, v.z) * 0.15915494f + 0.5f;
}

void EmitSphereVertex(Primitive& primitive, const glm::vec3& unit, float u, float radius, const glm::vec3& centre,
                      float normalSign) {
    // The sign turns the normal only; position and triangle order are the same for inward and
    // outward spheres.
    const glm::vec3 normal = unit * normalSign;
    primitive.normals.insert(primitive.normals.end(), {normal.x, normal.y, normal.z});
    // The asin is the latitude and 1.5915494 is 5 / pi, so v is 0 at the bottom pole, 2.5 at the
    // equator and 5 at the top. The clamp keeps a y rounded slightly past 1 from giving NaN.
    primitive.texcoords.insert(primitive.texcoords.end(),
                               {5.0f * u, std::asin(std::clamp(unit.y, -1.0f, 1.0f)) * 1.5915494f + 2.5f});
    const glm::vec3 position = centre + radius * unit;
    primitive.positions.insert(primitive.positions.end(), {position.x, position.y, position.z});
}

}  // namespace

void GenerateBoxGeometry(const glm::vec3& centre, const glm::vec3& size, const glm::vec3& textureRepeat,
                         std::vector<float>& positions, std::vector<float>& normals, std::vector<float>& texcoords) {
    // Each face repeats by the two axes that lie in it: a repeat of {2, 3, 4} gives 2 x 3 on the Z
    // faces, 2 x 4 on the Y faces and 4 x 3 on the X faces.
    const FaceTexture zFaces{{0.0f, 0.0f}, {textureRepeat.x, textureRepeat.y}};
    const FaceTexture yFaces{{0.0f, 0.0f}, {textureRepeat.x, textureRepeat.z}};
    const FaceTexture xFaces{{0.0f, 0.0f}, {textureRepeat.z, textureRepeat.y}};
    // The list follows the face order of kBoxFaces, and AppendBox wants half the size.
    AppendBox(centre, size * 0.5f, {zFaces, zFaces, yFaces, yFaces, xFaces, xFaces}, false, positions, normals,
              texcoords);
}

void SubdivideIcosahedronFace(Primitive& primitive, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                              int32_t depth, float radius, const glm::vec3& centre, bool inward) {
    // Each level makes four triangles of one, so depth 3 gives 64 per face. Zero or a negative
    // depth emits the triangle as it is.
    if (depth > 0) {
        // The middle of an edge lies inside the sphere; normalizing moves it back to unit length.
        // Both faces along an edge compute the same midpoint, so their vertices meet.
        const glm::vec3 ab = glm::normalize((a + b) / 2.0f);
        const glm::vec3 ac = glm::normalize((a + c) / 2.0f);
        const glm::vec3 bc = glm::normalize((b + c) / 2.0f);
        // Three corner triangles, then the middle one. Each keeps the turning direction of a, b,
        // c, which the fixed emission order at depth 0 relies on.
        SubdivideIcosahedronFace(primitive, a, ab, ac, depth - 1, radius, centre, inward);
        SubdivideIcosahedronFace(primitive, b, bc, ab, depth - 1, radius, centre, inward);
        SubdivideIcosahedronFace(primitive, c, ac, bc, depth - 1, radius, centre, inward);
        SubdivideIcosahedronFace(primitive, ab, bc, ac, depth - 1, radius, centre, inward);
        return;
    }
    const float normalSign = inward ? -1.0f : 1.0f;
    // The seam rule (b and c against a) keeps a triangle from spanning the whole texture where u wraps.
    const float uA = AroundU(a);
    const float uB = SeamAdjustedU(AroundU(b), uA);
    const float uC = SeamAdjustedU(AroundU(c), uA);
    // c, b, a: counter-clockwise seen from outside.
    EmitSphereVertex(primitive, c, uC, radius, centre, normalSign);
    EmitSphereVertex(primitive, b, uB, radius, centre, normalSign);
    EmitSphereVertex(primitive, a, uA, radius, centre, normalSign);
}

std::shared_ptr<Primitive> Primitive::MakePlane(float width, float depth, float textureRepeat) {
    auto plane = MakeTriangleSoup("Plane");
    // Without this stride the tangents filled in below would not be uploaded.
    plane->tangent_stride = 3;
    const float hw = width * 0.5f;
    const float hd = depth * 0.5f;
    const float r = textureRepeat;
    // Both triangles turn counter-clockwise seen from +y, in agreement with the normals. A width
    // of 2 and a depth of 4 put the corners at x = -1 and 1, z = -2 and 2.
    plane->positions = {-hw, 0, -hd, -hw, 0, hd, hw, 0, -hd, -hw, 0, hd, hw, 0, hd, hw, 0, -hd};
    // Same vertex order as the positions: u grows with x and v with z, so the tangent +x points
    // along growing u.
    plane->texcoords = {0, 0, 0, r, r, 0, 0, r, r, r, r, 0};
    for (int vertex = 0; vertex < 6; ++vertex) {
        plane->normals.insert(plane->normals.end(), {0.0f, 1.0f, 0.0f});
        plane->tangents.insert(plane->tangents.end(), {1.0f, 0.0f, 0.0f});
    }
    return plane;
}

std::shared_ptr<Primitive> Primitive::MakeCube(const glm::vec2& textureMin, const glm::vec2& textureMax) {
    auto cube = MakeTriangleSoup("Cube");
    const FaceTexture texture{textureMin, textureMax};
    std::array<FaceTexture, 6> textures{};
    textures.fill(texture);
    // A half size of 0.5 puts the faces at -0.5 and 0.5. The `true` turns the bottom texture half
    // round, which MakeBox does not do, so a unit box and this cube differ there.
    AppendBox(glm::vec3(0.0f), glm::vec3(0.5f), textures, true, cube->positions, cube->normals, cube->texcoords);
    return cube;
}

std::shared_ptr<Primitive> Primitive::MakeBox(const glm::vec3& centre, const glm::vec3& size,
                                              const glm::vec3& textureRepeat) {
    auto box = MakeTriangleSoup("Box");
    GenerateBoxGeometry(centre, size, textureRepeat, box->positions, box->normals, box->texcoords);
    return box;
}

std::shared_ptr<Primitive> Primitive::MakeIcosahedron(float radius, int32_t depth) {
    // X and Z squared add up to 1 (0.2764 + 0.7236), so the twelve corners are already the unit
    // vectors that the subdivision expects.
    constexpr float X = 0.5257311f;
    constexpr float Z = 0.8506508f;
    static constexpr std::array<glm::vec3, 12> kVertices{{
        {-X, 0, Z},
        {X, 0, Z},
        {-X, 0, -Z},
        {X, 0, -Z},
        {0, Z, X},
        {0, Z, -X},
        {0, -Z, X},
        {0, -Z, -X},
        {Z, X, 0},
        {-Z, X, 0},
        {Z, -X, 0},
        {-Z, -X, 0},
    }};
    // Corners run clockwise seen from outside, and the emission reverses them. Face {0, 4, 1} goes
    // left, top, right when seen from +z. A new face must follow the same direction.
    static constexpr std::array<std::array<uint8_t, 3>, 20> kFaces{{
        {0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
        {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
        {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11},
    }};
    auto sphere = MakeTriangleSoup("Icosahedron");
    for (const auto& face : kFaces) {
        // The arrays grow by 3 x 4^depth vertices per face: depth 2 gives 48, or 960 for the
        // sphere.
        SubdivideIcosahedronFace(*sphere, kVertices[face[0]], kVertices[face[1]], kVertices[face[2]], depth, radius,
                                 glm::vec3(0.0f), false);
    }
    return sphere;
}
