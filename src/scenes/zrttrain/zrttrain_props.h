// The train scene's smaller props in the main world: the asphalt floor, the train, the clown grid,
// the recycling signs and the light box round the main light.
//
//   ZrtTrainProps props;
//   props.setupFloor(world, music); props.setupClowns(world, music);   // in the scene's load order
//   props.updateLightBox(world, music, lightPosition);                  // every frame
#pragma once

#include <memory>

#include <glm/vec3.hpp>

class Music;
class Objects3D;
class SceneNode;
class Texture;

class ZrtTrainProps {
public:
    void setupFloor(Objects3D& world, Music& music);
    void setupClowns(Objects3D& world, Music& music);
    void setupTrain(Objects3D& world, Music& music);
    void setupRecycling(Objects3D& world, Music& music);

    // The light box is the cube "cube_flat-Cube-1" the scene loads itself; its tracks (lboxScale,
    // lboxDist, lboxRot) are the scene's own.
    void updateLightBox(Objects3D& world, Music& music, const glm::vec3& lightPosition);
    void updateClowns(Objects3D& world, Music& music);
    void updateRecycling(Objects3D& world, Music& music);
    void updateTrain(Objects3D& world, Music& music);

    static std::shared_ptr<Texture> loadAsphaltAoTexture();
    static std::shared_ptr<Texture> loadAsphaltRoughnessTexture();

    // Null before setupRecycling.
    const std::shared_ptr<SceneNode>& recyclingNode() const noexcept { return recyclingNode_; }

private:
    std::shared_ptr<SceneNode> recyclingNode_;
};
