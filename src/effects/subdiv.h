// Effects::Subdiv: repeats the image on an NX x NY grid, shifted by (OffX, OffY) and turned by Rot turns about
// (RotX, RotY).
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class Subdiv : public PostProc {
public:
    Subdiv();
    ~Subdiv() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

private:
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace Effects
