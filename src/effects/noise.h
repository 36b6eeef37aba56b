// Effects::Noise: overlays moving grey noise with an alpha; the noise moves with its Time parameter.
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class Noise : public PostProc {
public:
    Noise();
    ~Noise() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

private:
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace Effects
