// Quenby22: the box grid scene with its "pfx1" tracks; every box is drawn filled and then again
// as 2-pixel outlines, so with additive blending its edges glow brighter than its faces.
#pragma once

#include <memory>

#include "scenes/rtboxes/box_grid_scene.h"

class Quenby22 : public BoxGridScene {
public:
    Quenby22();
};

std::unique_ptr<Scene> makeQuenby22();
