/*
 * Keeps the name, parameter lists and cached projection that post-processing effects share, with a
 * `preApply` that does nothing unless an effect overrides it.
 */
#include "effects/postproc.h"

#include <utility>

#include "effects/postproc_uniforms.h"
#include "util/log/exit_msg.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

PostProc::PostProc(std::string name) : name_(std::move(name)) {}

// The name is set before the loop because `addParam` puts it in front of each parameter's name.
// The first parameter described gets index 0.
PostProc::PostProc(const PostProcDescription& description) : name_(description.name) {
    for (const PostProcParam& param : description.params) {
        addParam(param.name, param.defaultValue);
    }
}

PostProc::~PostProc() = default;

void PostProc::preApply(int32_t /*width*/, int32_t /*height*/, double /*beats*/, FBO* /*source*/) {}

// Both lists grow together, so one index finds a parameter's name and its value. Duplicate names
// are not checked.
void PostProc::addParam(const std::string& paramName, float defaultValue) {
    paramNames_.push_back(name_ + paramName);
    paramValues_.push_back(defaultValue);
}

void PostProc::setParam(int index, float value) {
    if (index < 0 || static_cast<size_t>(index) >= paramValues_.size()) {
        ExitMsg(__FILE__, __LINE__, "WARNING: Param index {} for effect {} is out of bounds", index, name_);
    }
    paramValues_[static_cast<size_t>(index)] = value;
}

const glm::mat4& PostProc::projectionMatrix() {
    if (!projection_) {
        projection_ = unit_square_projection();
    }
    return *projection_;
}

std::unique_ptr<ShaderProgram> build_postproc_program(const PostProcDescription& description) {
    return std::make_unique<ShaderProgram>(description.vertexFile, description.fragmentFile);
}

}  // namespace Effects
