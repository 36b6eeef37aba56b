// Effects::Dither: dithers the image in blocks: a grid of "blocks" cells, fewer and larger as Factor grows, each
// cell one colour rounded to a few levels through an ordered dither pattern.
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class Dither : public PostProc {
public:
    Dither();
    ~Dither() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

private:
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace Effects
