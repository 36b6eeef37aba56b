// Mesh: a named list of primitives that a scene node shows, drawn together in list order.
//
//   mesh.AddPrimitive(primitiveIndex, store.primitives[primitiveIndex]);
//
// `primitive_indices` and `primitives` run in parallel: entry i of the first is the index in the
// world's primitive list of entry i of the second. `visible` is rewritten every frame by frustum
// culling when that is on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

class Camera;
class Primitive;
class RenderContext;
enum class RenderContextDrawMode : int32_t;

class Mesh {
public:
    // Appends the index and the primitive. Fatal when the mesh holds the index or the primitive
    // object already: "Tried to add already existing primitive index {} to Mesh {}", "Tried to add
    // already existing primitive to Mesh {}".
    void AddPrimitive(uint32_t index, const std::shared_ptr<Primitive>& primitive);

    // Draws every primitive in list order with the same arguments (Primitive::Draw), unless the
    // mesh is hidden. Lists of different lengths are fatal even then.
    void Draw(RenderContext& context, RenderContextDrawMode mode, const glm::mat4& view,
              const std::vector<glm::mat4>& matrices, const std::shared_ptr<Camera>& camera,
              const std::vector<float>& weights, bool forceDoubleSided, uint64_t matricesStamp = 0) const;

    std::string name;
    std::vector<uint32_t> primitive_indices;
    std::vector<std::shared_ptr<Primitive>> primitives;
    bool visible = true;
};
