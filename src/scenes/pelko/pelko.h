// The three scenes of the PELKO production, each an animated model file played on the music clock
// in seconds, lit and seen through the lights and cameras the file brings.
//
// - PELKO_Intro (an FBX): every camera shakes by "cameraShake"; the glass dome is made see-through.
// - PELKO_The_Race: cameras named "<model>-Static_Camera_<N>" answer to cameraNumber N; the
//   animation runs "pelkoAnimOffset" beats ahead; the wheel spins of the three cars are switched off;
//   dark lights, zero ranges and thin materials of the file are fixed up.
// - PELKO_Greetings: the model, its animation and a track-driven camera after the file's own.
//
// Each adds one camera after the file's, which Camera::Update drives from the camera tracks.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

// What the three share: one world, resized as every 3D scene is.
class PelkoScene : public Scene {
public:
    void resize(int width, int height) override;
    const Objects3D& world() const noexcept { return world_; }

protected:
    Objects3D world_;
};

class PELKO_Intro : public PelkoScene {
public:
    static constexpr const char* kModel = "data/scenes/pelko/the intro.fbx";
    static constexpr const char* kGlassMaterial = "glasskuppel";

    void init() override;
    void draw() override;
};

class PELKO_The_Race : public PelkoScene {
public:
    static constexpr const char* kModelFolder = "data/scenes/pelko/";
    static constexpr const char* kModelName = "old - the race pt 1";
    // The three cars whose wheel animations the race does not play.
    static constexpr const char* kCars[] = {"t-ford", "mustang", "jeep"};

    // "<model>-Static_Camera_": the start of every static camera's name.
    static const std::string& staticCameraPrefix();

    void init() override;
    void draw() override;

    const std::map<int32_t, int32_t>& staticCameras() const noexcept { return staticCameras_; }

private:
    std::map<int32_t, int32_t> staticCameras_;
};

class PELKO_Greetings : public PelkoScene {
public:
    static constexpr const char* kModel = "data/scenes/pelko/the greet things.glb";

    void init() override;
    void draw() override;
};
