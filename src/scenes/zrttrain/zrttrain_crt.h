// The train scene's CRT monitor: a monitor model with a screen plane of its own that shows the
// ASCII frame or the text target, placed, turned and hopping from its tracks.
//
//   ZrtTrainCrt crt;
//   crt.setupCrt(world, music);                        // loads the monitor, makes "crt_screen"
//   crt.updateCrt(world, music, text.target(), asciiFbo);  // every frame
//
// The screen keeps the last picture it was given while "crtsEnable" is at 0.5 or below.
#pragma once

#include <memory>

#include "scenes/zrttrain/prop_layout.h"

class FBO;
class Material;
class Music;
class Objects3D;
class SceneNode;

class ZrtTrainCrt {
public:
    void setupCrt(Objects3D& world, Music& music);
    // Builds the shader variants of the screen showing a picture (once the world has its lights).
    void prepareScreen(Objects3D& world);
    // Either source may be null (then that choice leaves the screen material as it is).
    void updateCrt(Objects3D& world, Music& music, const FBO* textTarget, const FBO* asciiFrame);

    // What the screen shows this frame: nothing while the monitor or its screen is off.
    static CrtScreenSource shownSource(const Music& music);

    // Null before setupCrt.
    const std::shared_ptr<SceneNode>& screen() const noexcept { return screen_; }

private:
    // Shared with the world that draws them.
    std::shared_ptr<SceneNode> screen_;
    std::shared_ptr<Material> screenMaterial_;
};
