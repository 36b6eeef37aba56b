// The train scene's CRT monitor: a monitor model with a screen plane of its own that shows the
// ASCII frame or the text target, placed, turned and hopping from its tracks.
//
//   ZrtTrainCrt crt;
//   crt.setupCrt(world, music);                        // loads the monitor, makes "crt_screen"
//   crt.updateCrt(world, music, text.target(), asciiFbo);  // every frame
#pragma once

class FBO;
class Music;
class Objects3D;

class ZrtTrainCrt {
public:
    void setupCrt(Objects3D& world, Music& music);
    // Either source may be null (then that choice leaves the screen material as it is).
    void updateCrt(Objects3D& world, Music& music, const FBO* textTarget, const FBO* asciiFrame);
};
