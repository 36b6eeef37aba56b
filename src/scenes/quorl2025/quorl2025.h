// QUORL2025: a press whose lid opens on a hinge, inside a large white box, with four props
// (football bowl, rubber duck, chopsticks, leek) that the tracks move and scale.
//
// The five models are named by the absolute Windows folder the production was authored in; the
// data layer finds them under data/scenes/quorl2025/. Each import hangs under a file node named
// after the file's stem ("rubber_duck", ...); the press file brings the "Lid" node.
//
// Tracks: "quorlLidOpen" (lid angle in radians about its own x axis), "quorlLidRotY" and
// "quorlLidRotZ" (the hinge point in the lid's rest frame), and per prop X, Y, Z and a uniform
// scale: "quorlFootball*" (scale 0: hidden), "duck*" (0.8), "chopsticks*" (0.3), "leek*" (0.3).
#pragma once

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

struct SceneNode;

// The lid's local matrix: its rest matrix turned by `open` radians about the x axis through the
// hinge point (0, hingeY, hingeZ) of its rest frame: rest x T(h) x R(open, x) x T(-h).
glm::mat4 lidHingeMatrix(const glm::mat4& rest, float open, float hingeY, float hingeZ);

// A prop's local matrix: T(position) x S(scale, scale, scale).
glm::mat4 propMatrix(const glm::vec3& position, float scale);

class QUORL2025 : public Scene {
public:
    static constexpr const char* kModelFolder = "C:\\code\\ostrelund\\data\\scenes\\quorl2025\\";

    QUORL2025() = default;
    ~QUORL2025() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

private:
    Objects3D world_;
    std::shared_ptr<SceneNode> press_;
    std::shared_ptr<SceneNode> lid_;
    std::shared_ptr<SceneNode> chopsticks_;
    std::shared_ptr<SceneNode> football_;
    std::shared_ptr<SceneNode> duck_;
    std::shared_ptr<SceneNode> leek_;
    glm::mat4 lidRest_{1.0f};
};
