// The train scene's fire cubes: the ASCII fire's heat output as a 3D flame, one small cube per hot
// cell, coloured through a black-red-yellow-white ramp with a matching glow.
//
//   ZrtTrainFire fire;
//   fire.setupFire(world, music);                  // third cube load ("cube_flat-Cube-2"), fire* tracks
//   fire.updateFire(world, music, asciiFire.intensity);   // every frame
#pragma once

#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "util/ascii/asciifire.h"

class Music;
class Objects3D;
class SceneNode;

struct RampColour {
    glm::vec4 base{0.0f};
    glm::vec3 emission{0.0f};
};

// The ramp at a heat from 0 to 1: white at 1, yellow at 0.4, red at 0.05, black below 0.05 (the
// last stop is not interpolated).
RampColour colourRampAt(float x);

// The flame's shape, from the fire* tracks.
struct FireLayout {
    float scale = 0.015f;      // fireScale / 100
    float pitch = 2.1f;
    float spread = 1.0f;
    float sideways = 0.02f;    // fireSpreadXMul x spread / 100
    float lean = -2.0f;
    glm::vec3 offset{0.0f};    // (fireX, fireY, fireZ) / scale
};

// Appends one cube per hot cell of rows 0 to 48: its instance matrix, base colour and emission.
void appendFireCubes(const FireIntensity& heat, const FireLayout& layout, std::vector<glm::mat4>& matrices,
                     std::vector<glm::vec4>& baseColours, std::vector<glm::vec3>& emissions);

class ZrtTrainFire {
public:
    static constexpr const char* kNodeName = "cube_flat-Cube-2";

    void setupFire(Objects3D& world, Music& music);
    void updateFire(Objects3D& world, Music& music, const FireIntensity& heat);

    static FireLayout readLayout(const Music& music);

private:
    std::shared_ptr<SceneNode> node_;
};
