// Effects::Blur: blurs the image: Iterations rings of samples, Scale thousandths of the view apart.
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class Blur : public PostProc {
public:
    Blur();
    ~Blur() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

private:
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace Effects
