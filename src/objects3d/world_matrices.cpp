#include "objects3d/world_matrices.h"

std::vector<glm::mat4> CombineInstanceMatrices(const std::vector<glm::mat4>& incoming,
                                               const std::vector<glm::mat4>& local) {
    std::vector<glm::mat4> result;
    CombineInstanceMatricesInto(incoming, local, result);
    return result;
}

void CombineInstanceMatricesInto(const std::vector<glm::mat4>& incoming, const std::vector<glm::mat4>& local,
                                 std::vector<glm::mat4>& out) {
    out.clear();
    if (local.size() == 1) {
        for (const glm::mat4& world : incoming) out.push_back(world * local[0]);
    } else if (incoming.size() == 1 || incoming.size() == local.size()) {
        for (size_t k = 0; k < local.size(); ++k) {
            out.push_back(incoming[incoming.size() == 1 ? 0 : k] * local[k]);
        }
    } else {
        for (const glm::mat4& world : incoming) {
            for (const glm::mat4& matrix : local) out.push_back(world * matrix);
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
        for (const glm::mat4& l : local) out[entry++] = p * l;
    }
}
