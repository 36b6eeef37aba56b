// The train scene's sprite column: four alpha-masked sprite planes in the sprite world, copied up a
// vertical column, each copy at its own height and spin.
//
//   ZrtTrainSprites sprites;
//   sprites.setupRastaField(spriteWorld, music);   // four sprite nodes, the rasta* and bill* tracks
//   sprites.updateRastaField(spriteWorld, music);  // every frame
#pragma once

#include <memory>
#include <string>
#include <vector>

class Music;
class Objects3D;
class SceneNode;

class ZrtTrainSprites {
public:
    void setupRastaField(Objects3D& spriteWorld, Music& music);
    void addRastaSprite(Objects3D& spriteWorld, const std::string& path);
    void updateRastaField(Objects3D& spriteWorld, Music& music);

    // The four sprite nodes, in load order.
    const std::vector<std::shared_ptr<SceneNode>>& nodes() const noexcept { return nodes_; }

private:
    std::vector<std::shared_ptr<SceneNode>> nodes_;
};
