// HypnoTunnel: a tunnel of glowing rings computed by a fragment shader over the whole view,
// blended over what is below. The scene only feeds the program its uniforms (hypno_uniforms.h).
#pragma once

#include <cstdint>
#include <memory>

#include "scenes/scene.h"

class ShaderProgram;

class HypnoTunnel : public Scene {
public:
    static constexpr const char* kVertexFile = "data/scenes/shadertoy/simple.vert";
    static constexpr const char* kFragmentFile = "data/scenes/hypnotunnel/hypnotunnel.frag";

    HypnoTunnel();
    ~HypnoTunnel() override;

    void init() override;
    void draw() override;

private:
    std::unique_ptr<ShaderProgram> program_;
};

std::unique_ptr<Scene> makeHypnoTunnel();
