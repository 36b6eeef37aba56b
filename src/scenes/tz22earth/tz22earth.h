// Tz22Earth: the production's Earth (the copy shared through the model cache) shifted to
// (-500, 0, 0) and drawn a hundred times its size inside the world's sky box; camera, light and
// settings from the common tracks.
#pragma once

#include <memory>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class Tz22Earth : public Scene {
public:
    Tz22Earth();
    ~Tz22Earth() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    Objects3D& world() noexcept { return world_; }

private:
    Objects3D world_;
};

std::unique_ptr<Scene> makeTz22Earth();
