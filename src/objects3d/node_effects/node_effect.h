// NodeEffect: something a scene node draws besides its meshes (particles and the like). The
// scene-graph drawing calls it in every pass with the node's world matrices; a transparent effect is
// set aside and drawn after everything opaque of the pass.
#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

class Camera;
class RenderContext;
enum class RenderContextDrawMode : int32_t;

namespace NodeEffects {

class NodeEffect {
public:
    NodeEffect() = default;
    NodeEffect(const NodeEffect&) = delete;
    NodeEffect& operator=(const NodeEffect&) = delete;
    virtual ~NodeEffect() = default;

    virtual bool IsTransparent() const = 0;
    virtual void Draw(RenderContext& context, RenderContextDrawMode mode, const glm::mat4& view,
                      const std::vector<glm::mat4>& matrices, const std::shared_ptr<Camera>& camera) = 0;
};

}  // namespace NodeEffects
