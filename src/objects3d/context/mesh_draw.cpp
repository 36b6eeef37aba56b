// Mesh::Draw: every primitive of a mesh in one pass.
#include "objects3d/context/render_context.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "util/log/exit_msg.h"

// The size check comes before the visibility test, so a hidden mesh with mismatched lists is fatal
// too. All primitives receive the same matrices and stamp, and each decides from them whether its
// instance data must be uploaded again.
void Mesh::Draw(RenderContext& context, RenderContextDrawMode mode, const glm::mat4& view,
                const std::vector<glm::mat4>& matrices, const std::shared_ptr<Camera>& camera,
                const std::vector<float>& weights, bool forceDoubleSided, uint64_t matricesStamp) const {
    if (primitive_indices.size() != primitives.size()) {
        ExitMsg(__FILE__, __LINE__, "Primitive indexes size doesn't match primitives size");
    }
    if (!visible) {
        return;
    }
    for (const std::shared_ptr<Primitive>& primitive : primitives) {
        primitive->Draw(context, mode, view, matrices, camera, weights, forceDoubleSided, matricesStamp);
    }
}
