#include "objects3d/fbx/fbx_helpers.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "fbxdoc/scene.h"
#include "util/log/exit_msg.h"

namespace fbx {

float ReadFbxMetersPerUnit(const fbxdoc::IScene* scene) {
    constexpr const char* kWhere = "fbx::ReadFbxMetersPerUnit";
    if (scene == nullptr) ExitMsg(__FILE__, __LINE__, "{}: scene is null", kWhere);
    const fbxdoc::GlobalSettings* settings = scene->getGlobalSettings();
    if (settings == nullptr) ExitMsg(__FILE__, __LINE__, "{}: GlobalSettings not found", kWhere);
    const double value = settings->UnitScaleFactor;
    if (!std::isfinite(value)) ExitMsg(__FILE__, __LINE__, "{}: UnitScaleFactor property not found", kWhere);
    // The reader keeps the factor as a float, so the tolerance is relative to float precision.
    for (const double unit : {100.0, 10.0, 1.0, 0.1}) {
        if (std::fabs(value - unit) <= unit * 1e-6) return static_cast<float>(unit * 0.01);
    }
    ExitMsg(__FILE__, __LINE__, "{}: unexpected UnitScaleFactor {}", kWhere, settings->UnitScaleFactor);
}

glm::mat4 AxisMatrix(int upAxis, int upAxisSign, int coordAxis) {
    const float sign = static_cast<float>(upAxisSign);
    const float halfPi = glm::pi<float>() * 0.5f;
    glm::mat4 axis(1.0f);
    switch (upAxis) {
        case 0: axis = glm::rotate(glm::mat4(1.0f), sign * -halfPi, glm::vec3(0.0f, 0.0f, 1.0f)); break;
        case 1: break;
        case 2: axis = glm::rotate(glm::mat4(1.0f), sign * halfPi, glm::vec3(1.0f, 0.0f, 0.0f)); break;
        default: ExitMsg(__FILE__, __LINE__, "Unexpected up-vector");
    }
    if (coordAxis == 1) axis = glm::scale(axis, glm::vec3(1.0f, 1.0f, -1.0f));
    return axis;
}

void ScaleTranslationOnly(glm::mat4& matrix, float factor) {
    if (!std::isfinite(factor)) ExitMsg(__FILE__, __LINE__, "{}: non-finite scale", "fbx::ScaleTranslationOnly");
    matrix[3][0] *= factor;
    matrix[3][1] *= factor;
    matrix[3][2] *= factor;
}

int32_t QuantiseCorner(float value) {
    const double scaled = std::round(static_cast<double>(value) * 100000.0);
    if (!(scaled >= std::numeric_limits<int32_t>::min() && scaled <= std::numeric_limits<int32_t>::max())) return 0;
    return static_cast<int32_t>(scaled);
}

}  // namespace fbx
