#include "objects3d/world_matrices.h"

std::vector<glm::mat4> CombineInstanceMatrices(const std::vector<glm::mat4>& incoming,
                                               const std::vector<glm::mat4>& local) {
    std::vector<glm::mat4> result;
    if (local.size() == 1) {
        result.reserve(incoming.size());
        for (const glm::mat4& world : incoming) result.push_back(world * local[0]);
    } else if (incoming.size() == 1 || incoming.size() == local.size()) {
        result.reserve(local.size());
        for (size_t k = 0; k < local.size(); ++k) {
            result.push_back(incoming[incoming.size() == 1 ? 0 : k] * local[k]);
        }
    } else {
        result.reserve(incoming.size() * local.size());
        for (const glm::mat4& world : incoming) {
            for (const glm::mat4& matrix : local) result.push_back(world * matrix);
        }
    }
    return result;
}
