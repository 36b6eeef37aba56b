// Effects::Radblur: blurs the image radially about (CntrX, CntrY): samples towards the centre, each Step times
// the distance of the one before, mixed over the image by Strength.
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class Radblur : public PostProc {
public:
    Radblur();
    ~Radblur() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

private:
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace Effects
