#include "objects3d/world_matrices.h"

#include "objects3d/lane_math.h"

std::vector<glm::mat4> CombineInstanceMatrices(const std::vector<glm::mat4>& incoming,
                                               const std::vector<glm::mat4>& local) {
    std::vector<glm::mat4> result;
    CombineInstanceMatricesInto(incoming, local, result);
    return result;
}

void CombineInstanceMatricesInto(const std::vector<glm::mat4>& incoming, const std::vector<glm::mat4>& local,
                                 std::vector<glm::mat4>& out) {
    // Products as GLM computes them (see lane_math.h), the left matrix loaded once where it repeats,
    // through plain pointers: the lists are long (one entry per instance) and made every frame.
    const size_t incomingCount = incoming.size();
    const size_t localCount = local.size();
    const glm::mat4* in = incoming.data();
    const glm::mat4* own = local.data();
    if (localCount == 1) {
        out.resize(incomingCount);
        glm::mat4* result = out.data();
        for (size_t k = 0; k < incomingCount; ++k) result[k] = LaneMatrix(in[k]).Times(own[0]);
    } else if (incomingCount == 1 || incomingCount == localCount) {
        out.resize(localCount);
        glm::mat4* result = out.data();
        if (incomingCount == 1) {
            const LaneMatrix world(in[0]);
            for (size_t k = 0; k < localCount; ++k) result[k] = world.Times(own[k]);
        } else {
            for (size_t k = 0; k < localCount; ++k) result[k] = LaneMatrix(in[k]).Times(own[k]);
        }
    } else {
        out.resize(incomingCount * localCount);
        glm::mat4* result = out.data();
        for (size_t i = 0; i < incomingCount; ++i) {
            const LaneMatrix left(in[i]);
            for (size_t k = 0; k < localCount; ++k) *result++ = left.Times(own[k]);
        }
    }
}

void DrawWorldMatrices(const std::vector<glm::mat4>& parent, const std::vector<glm::mat4>& local,
                       std::vector<glm::mat4>& out) {
    if (parent.empty()) {
        out.assign(local.begin(), local.end());
        return;
    }
    out.resize(parent.size() * local.size());
    size_t entry = 0;
    for (const glm::mat4& p : parent) {
        const LaneMatrix left(p);
        for (const glm::mat4& l : local) out[entry++] = left.Times(l);
    }
}
