// Effects::VHS: a worn video tape: split colour channels, wobbling lines, tape noise and, with BandOn, a rolling
// tracking band; Alpha mixes it over the image and Time moves it.
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class VHS : public PostProc {
public:
    VHS();
    ~VHS() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

private:
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace Effects
