// The scene of a grid of translucent boxes (box_grid.h), rebuilt from its tracks every frame and
// drawn in one call with additive blending through a per-vertex-colour program. The box grid
// scenes differ only in their track prefix, their program's name and an outline pass.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scenes/scene.h"
#include "scenes/scene_tracks.h"
#include "util/camera/camera.h"
#include "util/easydraw/custom_mesh.h"

class ShaderProgram;

// The 18 tracks of a box grid scene, in opening order, for a prefix.
std::vector<SceneTrack> box_grid_tracks(const std::string& prefix);

class BoxGridScene : public Scene {
public:
    // Outlines: every quad is drawn a second time as 2-pixel lines over the filled one.
    BoxGridScene(std::string trackPrefix, std::string programName, bool outlines);
    ~BoxGridScene() override;

    void init() override;
    void draw() override;

    // Reads the grid tracks, appends every box, uploads and draws the mesh.
    void rebuildGrid();

private:
    std::string trackPrefix_;
    std::string programName_;
    bool outlines_;
    Camera camera_;
    CustomMesh mesh_;
    std::unique_ptr<ShaderProgram> program_;
    std::vector<float> colours_;
    std::vector<float> positions_;
};
