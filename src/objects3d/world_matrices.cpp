#include "objects3d/world_matrices.h"

#include <atomic>

#include "objects3d/lane_math.h"
#include "util/growing_list.h"

std::vector<glm::mat4> CombineInstanceMatrices(const std::vector<glm::mat4>& incoming,
                                               const std::vector<glm::mat4>& local) {
    std::vector<glm::mat4> result;
    CombineInstanceMatricesInto(incoming, local, result);
    return result;
}

void CombineInstanceMatricesInto(const std::vector<glm::mat4>& incoming, const std::vector<glm::mat4>& local,
                                 std::vector<glm::mat4>& out) {
    // Products as GLM computes them (see lane_math.h), the left matrix loaded once where it repeats.
    // Appended after clear(): the storage stays, and no entry is zeroed before it is written.
    const size_t incomingCount = incoming.size();
    const size_t localCount = local.size();
    const glm::mat4* in = incoming.data();
    const glm::mat4* own = local.data();
    out.clear();
    if (localCount == 1) {
        for (size_t k = 0; k < incomingCount; ++k) out.push_back(LaneMatrix(in[k]).Times(own[0]));
    } else if (incomingCount == 1) {
        const LaneMatrix world(in[0]);
        for (size_t k = 0; k < localCount; ++k) out.push_back(world.Times(own[k]));
    } else {
        for (size_t i = 0; i < incomingCount; ++i) {
            const LaneMatrix left(in[i]);
            for (size_t k = 0; k < localCount; ++k) out.push_back(left.Times(own[k]));
        }
    }
}

void DrawWorldMatrices(const std::vector<glm::mat4>& parent, const std::vector<glm::mat4>& local,
                       std::vector<glm::mat4>& out) {
    // Under a single parent the room follows the local list's own: a scene that makes room for its
    // instances ahead makes it for their world matrices too.
    if (parent.size() <= 1) reserve_growing(out, local.capacity());
    if (parent.empty()) {
        assign_growing(out, local.begin(), local.end());
        return;
    }
    resize_growing(out, parent.size() * local.size());
    size_t entry = 0;
    for (const glm::mat4& p : parent) {
        const LaneMatrix left(p);
        for (const glm::mat4& l : local) out[entry++] = left.Times(l);
    }
}

uint64_t NextMatrixListStamp() noexcept {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
