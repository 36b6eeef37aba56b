/*
 * Sets up the box grid scene with fixed constructor arguments.
 */
#include "scenes/rtboxes/rtboxes.h"

RtBoxes::RtBoxes() : BoxGridScene("rtbx", "RtBoxesColor3d", false) {}

std::unique_ptr<Scene> makeRtBoxes() {
    return std::make_unique<RtBoxes>();
}
