// Effects::Film: a film look: colour amount, monochrome and sepia tints, contrast, brightness, grain and scan
// lines, the grain moving with the music.
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class Film : public PostProc {
public:
    Film();
    ~Film() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

private:
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace Effects
