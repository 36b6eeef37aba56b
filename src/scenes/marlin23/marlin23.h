// Marlin23: spectrum box trains that run along the paths of a drawing, all putting their boxes into
// one cube node as instances, re-rendered once per sixteenth of a beat so the boxes move in steps
// with the music; a second drawing laid flat as twinkling billboard stars; a sky box round it all.
// Camera, light and render settings come from the common tracks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "effects/fftrain/fftrain.h"
#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class Material;
struct SceneNode;

namespace Effects {
class Particles;
}

class Marlin23 : public Scene {
public:
    static constexpr const char* kCubeFile = "data/models/brumvale/cube_flat/cube_flat.glb";
    static constexpr const char* kTrainDrawing = "data/scenes/marlin23/fribbo-middle.svg";
    static constexpr const char* kStarDrawing = "data/scenes/marlin23/heart.svg";

    // One path of the train drawing and the train that follows it.
    struct Shape {
        std::vector<glm::vec3> followPoints;
        std::unique_ptr<Effects::FFTrain> train;
    };

    Marlin23();
    ~Marlin23() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // When beats fall in another sixteenth-of-a-beat step than lastStep: empties the node's
    // matrices and the material's instance colours, renders every shape's train into them in order
    // and remembers the step. Returns whether it rendered. A drawing without paths leaves the
    // lists empty.
    static bool stepTrains(std::vector<Shape>& shapes, SceneNode& node, Material& material, double beats,
                           int32_t& lastStep);

    // Read by tests.
    Objects3D& world() noexcept { return world_; }
    const std::vector<Shape>& shapes() const noexcept { return shapes_; }
    const std::vector<glm::vec3>& starPoints() const noexcept { return starPoints_; }
    const Effects::Particles* stars() const noexcept { return stars_.get(); }

private:
    Objects3D world_;
    std::vector<Shape> shapes_;
    std::shared_ptr<SceneNode> cubeNode_;
    std::shared_ptr<Material> cubeMaterial_;
    std::unique_ptr<Effects::Particles> stars_;
    std::vector<glm::vec3> starPoints_;
};
