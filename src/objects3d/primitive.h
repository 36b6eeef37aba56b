// Primitive: the geometry of one draw call.
//
//   auto sphere = Primitive::MakeIcosahedron(2.0f, 3);   // builders leave the material unset
//   sphere->TransformVertices(glm::translate(glm::mat4(1.0f), {0, 1, 0}));
//   sphere->material = material;                          // drawing without one is fatal
//
// Per-vertex arrays are flat float lists with their floats-per-vertex in the matching stride
// (0 = the array is absent). The arrays reach `gpu_mesh` at the next upload after the owner raises
// `attributes_dirty` / `indices_dirty`. Every primitive takes the next value of one process-wide
// identifier counter (1 for the first primitive of the process).
//
// Attribute slots (VertexAttrib numbers): positions 0, normals 1, texcoords 2, tangents 3,
// colours 4; per instance: material base colours 5, emission colours 6, node matrices 8 to 11;
// morph target k: positions 16 + k, normals 24 + k, tangents 28 + k. The morph slots lie above the
// vertex-attribute limit of many GL implementations, so UpdateBufferObjects sends the base slots as
// attributes and the morph offsets as the vertex texels of `gpu_mesh` (PrimitiveMorphTexels: texel
// v x 16 + slot - 16 of vertex v), which the shaders read by vertex index under the same numbers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "objects3d/box_vertices.h"
#include "objects3d/morph_target.h"
#include "util/easydraw/custom_mesh.h"

class Camera;
class Material;
class RenderContext;
enum class RenderContextDrawMode : int32_t;

// The most morph targets a primitive can be drawn with.
inline constexpr std::size_t kMaxMorphTargets = 4;

class Primitive {
public:
    Primitive();
    Primitive(const Primitive&) = delete;
    Primitive& operator=(const Primitive&) = delete;

    // Sends the changed arrays (slots 0 to 4, the morph texels) and indices to `gpu_mesh` and clears
    // the dirty flags. Morph-target lists must be empty or as long as their base list ("Assert
    // failed"). Needs GL.
    bool UpdateBufferObjects();

    // Draws the primitive once per matrix in one pass: pass filter, stride checks, instance upload,
    // buffers, the render context's set-up, the draw call. Depth writing is on afterwards. Fatal
    // without a material.
    // `matricesStamp` names this content of `matrices` (NextMatrixListStamp), or is 0 for a list
    // without one. The instance data goes up at every draw, except that a draw in the same frame with
    // the same nonzero stamp as the last upload reuses it (the passes of a frame, a large list read
    // once).
    void Draw(RenderContext& context, RenderContextDrawMode mode, const glm::mat4& view,
              const std::vector<glm::mat4>& matrices, const std::shared_ptr<Camera>& camera,
              const std::vector<float>& weights, bool forceDoubleSided, uint64_t matricesStamp = 0);

    // Replaces every position p by the x, y, z of matrix x (p, 1). Normals, tangents and the dirty
    // flags stay as they are. Positions must have stride 3 ("Assert failed").
    void TransformVertices(const glm::mat4& matrix);

    // Two triangles in the y = 0 plane, facing +y, centred at the origin; texture coordinates 0 to
    // `textureRepeat`. Positions, normals, tangents and texture coordinates.
    static std::shared_ptr<Primitive> MakePlane(float width, float depth, float textureRepeat);
    // The unit cube centred at the origin; every face spans the given texture corners.
    static std::shared_ptr<Primitive> MakeCube(const glm::vec2& textureMin, const glm::vec2& textureMax);
    // A box of that centre and size; texture coordinates repeat per axis as given.
    static std::shared_ptr<Primitive> MakeBox(const glm::vec3& centre, const glm::vec3& size,
                                              const glm::vec3& textureRepeat);
    // A sphere of 20 x 4^depth triangles (60 x 4^depth unshared vertices) from the subdivided
    // icosahedron, texture repeated five times around and five times from pole to pole.
    static std::shared_ptr<Primitive> MakeIcosahedron(float radius, int32_t depth);

    std::string name;
    uint64_t id = 0;
    uint32_t index_stride = 0;
    uint32_t position_stride = 0;
    uint32_t normal_stride = 0;
    uint32_t tangent_stride = 0;
    uint32_t texcoord_stride = 0;
    uint32_t color_stride = 0;
    std::vector<uint32_t> indices;
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> tangents;
    std::vector<float> texcoords;
    std::vector<float> colors;
    std::vector<MorphTarget> morph_targets;
    uint32_t material_index = 0;
    std::shared_ptr<Material> material;
    CustomMesh gpu_mesh;
    uint32_t draw_mode = 4;  // GL_TRIANGLES
    bool attributes_dirty = true;
    bool indices_dirty = true;
    int32_t instance_count = 0;
    uint64_t instance_frame = std::numeric_limits<uint64_t>::max();
    uint64_t instance_stamp = 0;  // the matrix list's stamp at the last instance upload
    // What the bounding-box walks keep between calls; it follows the positions by itself.
    mutable BoxVertices box_vertices;
};

// One per-vertex array of a primitive and the attribute slot it feeds.
struct PrimitiveSlot {
    int32_t slot = 0;
    uint32_t components = 0;
    const std::vector<float>* values = nullptr;
};

// The base arrays that are present, at most one slot each: a list of fixed room, so that a
// primitive re-uploaded every frame allocates nothing for it.
struct PrimitiveVertexSlotList {
    std::array<PrimitiveSlot, 5> slots{};
    size_t count = 0;
    size_t size() const noexcept { return count; }
    const PrimitiveSlot& operator[](size_t index) const noexcept { return slots[index]; }
    const PrimitiveSlot* begin() const noexcept { return slots.data(); }
    const PrimitiveSlot* end() const noexcept { return slots.data() + count; }
};

// The base arrays that are present (stride not 0), in upload order: positions, normals, tangents,
// texture coordinates, colours.
PrimitiveVertexSlotList PrimitiveVertexSlots(const Primitive& primitive);

// The non-empty morph-target arrays, target by target (positions, normals, tangents), each checked
// against the length of its base list ("Assert failed" when they differ).
std::vector<PrimitiveSlot> PrimitiveMorphSlots(const Primitive& primitive);

// The morph offsets as vertex texels: 16 three-float texels per vertex (vertex count from the
// positions), texel v x 16 + slot - 16 holding vertex v's value of that morph slot, zero where a
// target lacks the list. Empty when the primitive has no morph offsets.
std::vector<float> PrimitiveMorphTexels(const Primitive& primitive);

// The value the next primitive's `id` will take (for tests and diagnostics; nothing is consumed).
uint64_t PeekNextPrimitiveId() noexcept;

// Whether a primitive of this material is left out of the pass: unlit and blended ones write no
// shadow depth, unlit ones take no shadowed light.
bool PrimitiveSkipsPass(const Material& material, RenderContextDrawMode mode);
