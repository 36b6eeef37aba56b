// CubeFormers: one of three cube arrangements at a time, each in a model of its own, chosen by the
// track "subScene" (rounded): 0 the 8 x 8 x 8 glow cube formation, 1 a helix of 4096 bevelled
// cubes, 2 greetings written in cubes. Around each: a nebula sky box, a ball at the main light that
// pulses with note track 1, and one shadow-casting main light shared by the three models.
//
// Note track 1 must give at least two levels every frame (m0 drives the ball and the helix, m1 the
// glowing cubes); without them the scene stops with "Missing audio information for playing
// CubeFormers scene". Only the shown model is updated and drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects3d/skybox.h"
#include "scenes/glowcubes/greeting_cubes.h"
#include "scenes/scene.h"
#include "util/cubefont/cubefont.h"

class Camera;
class Light;
class Objects3D;

// The sub-scene a "subScene" value selects: rounded half up, then truncated toward zero (so -1
// gives 0 and -1.5 gives -1).
int32_t subSceneNumber(float track);

class CubeFormers : public Scene {
public:
    static constexpr const char* kCubeFile = "data/models/brumvale/cube_flat/cube_flat.glb";
    static constexpr const char* kBevelledCubeFile = "data/models/brumvale/beveled_cube/beveled_cube.glb";
    static constexpr const char* kSphereFile = "data/models/brumvale/sphere/sphere.glb";
    static constexpr const char* kSkyBase = "data/effects/skybox/spacescape_purple_nebula_complex/purple_nebula_complex_";
    static constexpr int32_t kNoteTrack = 1;

    CubeFormers();
    ~CubeFormers() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // The model of a sub-scene; a number outside the models is fatal ("Invalid subScene {}").
    Objects3D& checkSubScene(int32_t number);
    [[noreturn]] static void exitInvalidSubScene(int32_t number);

    std::unique_ptr<Objects3D> loadCubeModel() const;
    std::shared_ptr<Objects3D> loadSphereModel() const;

    // Read by tests.
    const std::vector<std::unique_ptr<Objects3D>>& models() const noexcept { return models_; }
    const std::vector<std::string>& greetings() const noexcept { return greetings_; }
    const GreetingCubes* greetingLayout() const noexcept { return greetz_.get(); }
    const Light& mainLight() const noexcept { return *light_; }

private:
    void setUpModel(size_t index, const std::shared_ptr<Camera>& camera);
    void drawBall(float m0);
    void drawFormation(Objects3D& model, double beats, float m1);
    void drawHelix(Objects3D& model, double beats, float m0, float m1);
    // False when no greeting is left to show.
    bool drawGreetings(Objects3D& model);

    std::vector<std::unique_ptr<Objects3D>> models_;
    std::shared_ptr<Objects3D> ball_;
    std::shared_ptr<Light> light_;
    SkyBox sky_;
    CubeFont font_;
    std::unique_ptr<GreetingCubes> greetz_;  // the widest and tallest greeting; made by init
    std::vector<std::string> greetings_;

    // Reused every frame.
    std::vector<float> levels_;
    // The greeting layer and window counts the greetings model's lists were last sized for.
    int32_t greetzLayers_ = 0;
    int32_t greetzShown_ = 0;
};

std::unique_ptr<Scene> makeCubeFormers();
