// Effects::Kaleidoscope: mirrors the image into Divisions rotated wedges about the centre, turned by
// Rotation. Effects::K2 is a second kaleidoscope with its own name, tracks and program, so that
// both can run in one frame with different settings.
#pragma once

#include <memory>

#include "effects/postproc.h"

namespace Effects {

class Kaleidoscope : public PostProc {
public:
    Kaleidoscope();
    ~Kaleidoscope() override;

    void apply(int32_t width, int32_t height, double beats) override;

    static const PostProcDescription& description();

protected:
    explicit Kaleidoscope(const PostProcDescription& description);

private:
    std::unique_ptr<ShaderProgram> program_;
};

class K2 : public Kaleidoscope {
public:
    K2();

    static const PostProcDescription& description();
};

}  // namespace Effects
