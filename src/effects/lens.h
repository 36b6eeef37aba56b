// Effects::Lens: a sun flare over the image: a glow of the HSL colour at (X, Y) with ghosts towards the centre
// and a horizontal anamorphic streak.
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class Lens : public PostProc {
public:
    Lens();
    ~Lens() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

private:
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace Effects
