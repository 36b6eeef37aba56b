// GreetSpinner: a deep-space relay station beside the probe, and in front of it a row of letter
// wheels spelling one line of a fixed list (letter_wheel.h). "grspGroup" picks the line and
// "grspProgress" turns the wheels to the next one while the two dishes re-aim and a pair of lamps
// shows red; at rest the lamps are green. The wheels' letter cubes wear cells of a character atlas
// rendered once in init.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "objects3d/objects3d.h"
#include "scenes/greetspinner/letter_wheel.h"
#include "scenes/scene.h"
#include "util/fbo/fbo.h"

class Camera;
class Light;
class Material;
class SceneNode;
class Text;
class Texture;

class GreetSpinner : public Scene {
public:
    static constexpr const char* kStationFile = "data/models/brumvale/tz22_mossk1p/RS-8025.glb";
    static constexpr const char* kProbeFile = "data/models/brumvale/tz22_wexa/Probe5_textured.glb";
    static constexpr const char* kFontFile = "data/common/fonts/Impact.ttf";
    static constexpr const char* kNormalTexture = "data/materials/dorrin07_pbr_material/textures/d880mat_normal.jpeg";
    static constexpr const char* kMetallicRoughnessTexture =
        "data/materials/dorrin07_pbr_material/textures/d880mat_metallicRoughness.png";
    static constexpr int32_t kCellPixels = 1024;
    static constexpr glm::vec3 kMovingColour{1.0f, 0.2f, 0.2f};
    static constexpr glm::vec3 kRestingColour{0.2f, 1.0f, 0.2f};

    // Tests only: a smaller atlas and smaller shadow maps, so a software renderer stays quick.
    struct TestSizes {
        int32_t cellPixels = kCellPixels;
        int32_t shadowSize = 0;  // 0: the lights' own size
    };

    // The production's atlas: cells of kCellPixels (7168 pixels a side).
    GreetSpinner();
    explicit GreetSpinner(const TestSizes& sizes);
    ~GreetSpinner() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Read by tests.
    Objects3D& world() noexcept { return world_; }
    const AtlasGeometry& atlas() const noexcept { return atlas_; }
    const FBO& atlasBuffer() const { return *atlasBuffer_; }
    const std::unordered_map<char, std::shared_ptr<SceneNode>>& letters() const noexcept { return letters_; }
    const SceneNode& wheel() const noexcept { return *wheel_; }
    const DishTables& dishes() const noexcept { return dishes_; }

private:
    void renderNameTexture();
    void buildLetterCubes();
    void selectGroup();
    void updateProbe();
    void update();
    void setLetterMaterial(char c, const std::shared_ptr<Material>& material, uint32_t materialIndex);

    AtlasGeometry atlas_;
    int32_t shadowSize_ = 0;
    std::unique_ptr<Text> text_;
    std::optional<FBO> atlasBuffer_;
    std::optional<FBO> glowBuffer_;
    std::shared_ptr<Texture> normalTexture_;
    std::shared_ptr<Texture> metallicRoughnessTexture_;
    std::shared_ptr<Material> box_;
    std::shared_ptr<Material> boxGlow_;
    std::shared_ptr<Camera> camera_;
    std::shared_ptr<Light> light_;
    Objects3D world_;
    std::shared_ptr<SceneNode> wheel_;
    std::unordered_map<char, std::shared_ptr<SceneNode>> letters_;
    std::vector<std::string> lines_;
    size_t longest_ = 0;
    std::string current_;  // this frame's line and the next, padded (kept: no allocation per frame)
    std::string next_;
    std::array<std::shared_ptr<SceneNode>, 2> mounts_;
    std::array<glm::mat4, 2> mountBases_{};
    std::array<std::shared_ptr<SceneNode>, 2> dishNodes_;
    std::array<glm::mat4, 2> dishBases_{};
    std::shared_ptr<SceneNode> probe_;
    DishTables dishes_;
};

std::unique_ptr<Scene> makeGreetSpinner();
