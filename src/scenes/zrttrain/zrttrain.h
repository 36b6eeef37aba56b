// ZRTTrain: the train scene of production 7. Every frame combines
//
// 1. an ASCII layer (zrttrain_ascii.h), shown alone letterboxed over the view, or as a texture on
//    the CRT monitor's screen;
// 2. the main world: floor, spectrum bar field, clowns, CRT monitor, keyboard, train, recycling
//    signs, fire cubes and light box, with the scene camera and the main light, shadows and glow;
// 3. the sprite world: the sprite column, through the same camera, without shadows or glow;
// 4. the laser: a radial blur of the main world's glow buffer added over the image.
//
// A text target (typewriter greetings) is brought up to date in every full frame, drawn again only
// when its page changes, and shown only on the CRT; the ASCII frame is drawn only when the CRT shows it.
// Each group of parts is a unit of its own; this class owns them and calls them in a fixed order.
#pragma once

#include <cstdint>
#include <memory>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"
#include "scenes/zrttrain/zrttrain_ascii.h"
#include "scenes/zrttrain/zrttrain_bars.h"
#include "scenes/zrttrain/zrttrain_crt.h"
#include "scenes/zrttrain/zrttrain_fire.h"
#include "scenes/zrttrain/zrttrain_keyboard.h"
#include "scenes/zrttrain/zrttrain_props.h"
#include "scenes/zrttrain/zrttrain_sprites.h"
#include "scenes/zrttrain/zrttrain_text.h"

class Camera;
class Light;

class ZRTTrain : public Scene {
public:
    static constexpr const char* kCubeFile = "data/models/brumvale/cube_flat/cube_flat.glb";
    static constexpr float kSkyBoxSize = 150.0f;
    static constexpr float kCameraSpeed = 150.0f;

    ZRTTrain();
    ~ZRTTrain() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // The scene camera from the camera tracks, with the focus from the scene's tracks.
    void updateFocus();
    // The main light from the scene's light tracks.
    void updateLight();

    // The side of the lights' shadow cubes, made at the end of init (the lights' own default
    // unless set before init).
    int32_t shadowSize = 4096;

    Objects3D& world() noexcept { return world_; }
    Objects3D& spriteWorld() noexcept { return spriteWorld_; }
    const ZrtTrainAscii& asciiLayer() const noexcept { return ascii_; }
    const ZrtTrainBars& barField() const noexcept { return bars_; }
    const ZrtTrainKeyboard& keyboardLayer() const noexcept { return keyboard_; }
    const ZrtTrainText& textLayer() const noexcept { return text_; }
    const std::shared_ptr<Camera>& sceneCamera() const noexcept { return camera_; }
    const std::shared_ptr<Light>& mainLight() const noexcept { return light_; }

private:
    Objects3D world_;
    Objects3D spriteWorld_;
    ZrtTrainAscii ascii_;
    ZrtTrainBars bars_;
    ZrtTrainKeyboard keyboard_;
    ZrtTrainFire fire_;
    ZrtTrainCrt crt_;
    ZrtTrainProps props_;
    ZrtTrainSprites sprites_;
    ZrtTrainText text_;
    std::shared_ptr<Camera> camera_;  // also camera 0 of the sprite world
    std::shared_ptr<Light> light_;
};

std::unique_ptr<Scene> makeZRTTrain();
