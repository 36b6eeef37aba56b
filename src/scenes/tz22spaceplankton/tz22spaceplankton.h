// Tz22SpacePlankton: a textured gas planet in a sky box and a sheet of 31356 small glowing rods,
// drawn as instances of one box. A progress track sweeps a front along the rows and opens a
// channel behind it (plankton_grid.h); two angle tracks bend the sheet row by row. Camera, light and
// render settings come from the common tracks.
#pragma once

#include <memory>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class SceneNode;
struct PlanktonParams;
class Music;

// The sheet's parameters from the current values of the "grid" tracks.
PlanktonParams planktonParams(const Music& music);

class Tz22SpacePlankton : public Scene {
public:
    static constexpr const char* kPlanetTexture = "data/common/Textures/TexturesForPlanets-GasGiantPack/Gaseous4.png";
    static constexpr const char* kRodNode = "Stick";

    Tz22SpacePlankton();
    ~Tz22SpacePlankton() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Rewrites every rod's matrix and colours and the rod material's blending from the tracks.
    void updateGrid();

    // Read by tests.
    Objects3D& world() noexcept { return world_; }

private:
    Objects3D world_;
    std::shared_ptr<SceneNode> planet_;
};

std::unique_ptr<Scene> makeTz22SpacePlankton();
