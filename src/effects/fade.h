// Effects::Fade: fades the image towards white (Value above 0) or black (below 0) by the value's magnitude.
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class Fade : public PostProc {
public:
    Fade();
    ~Fade() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

private:
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace Effects
