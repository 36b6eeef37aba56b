// RtBoxes: the box grid scene with its "rtbx" tracks, filled boxes only.
#pragma once

#include <memory>

#include "scenes/rtboxes/box_grid_scene.h"

class RtBoxes : public BoxGridScene {
public:
    RtBoxes();
};

std::unique_ptr<Scene> makeRtBoxes();
