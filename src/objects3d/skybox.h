// SkyBox: a cube-map sky drawn around the scene before its geometry.
//
//   SkyBox sky;
//   sky.init({0, 0, 0}, 50.0f, std::make_shared<TextureCube>("data/sky/sky_", "png", false, true));
//   // every frame:
//   sky.setCamera(*camera, width, height, aspect);
//   sky.render(beats);
//
// The sky keeps its own copy of the scene camera, ten times closer to the origin and with near and
// far planes fitted to the cube (`scale` = size x 10), so the sky turns with the camera but moves a
// tenth as far. `render` draws 36 immediate-mode vertices with depth testing off under the
// fixed-function matrices and leaves depth testing on, no cube map bound, and alpha test, texture
// coordinate generation and face culling off. Misuse (a second `init`, `render` before `init` or
// before `setCamera`) throws std::runtime_error.
#pragma once

#include <array>
#include <memory>

#include <glm/vec3.hpp>

#include "util/camera/camera.h"

class ShaderProgram;
class TextureCube;

// The cube's corners and its twelve triangles as corner numbers (texture coordinate = position).
inline constexpr std::array<std::array<float, 3>, 8> kSkyBoxCorners{{
    {-1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, 1.0f},
    {-1.0f, 1.0f, -1.0f}, {1.0f, 1.0f, -1.0f}, {-1.0f, -1.0f, -1.0f}, {1.0f, -1.0f, -1.0f},
}};
inline constexpr std::array<int, 36> kSkyBoxTriangles{0, 1, 2, 1, 3, 2, 1, 5, 3, 5, 7, 3, 5, 4, 7, 4, 6, 7,
                                                      4, 0, 6, 0, 2, 6, 4, 5, 0, 5, 1, 0, 2, 3, 6, 3, 7, 6};

// The sky box's camera for a scene camera: a copy with near scale x 0.001, far scale x 10, the eye
// at a tenth of the scene eye and the same viewing direction (view rebuilt from eye, target, up).
Camera SkyBoxCamera(const Camera& sceneCamera, float scale);

class SkyBox {
public:
    SkyBox();
    ~SkyBox();
    SkyBox(const SkyBox&) = delete;
    SkyBox& operator=(const SkyBox&) = delete;
    // Replacing a sky box by a fresh one (a world re-enabling its sky) releases the old program
    // and cube.
    SkyBox& operator=(SkyBox&& other);

    // Builds the program and takes the cube (shared). `scale` becomes size x 10.
    void init(const glm::vec3& centre, float size, std::shared_ptr<TextureCube> cube);
    void setCamera(const Camera& sceneCamera, int width, int height, float viewAspect);
    // The same for a shared camera; a null camera is a std::invalid_argument.
    void setCamera(const std::shared_ptr<Camera>& sceneCamera, int width, int height, float viewAspect);
    // Draws the sky (the time in beats is unused: the sky does not move by itself).
    void render(double beats);

    bool initialised = false;
    bool cameraSet = false;
    Camera camera;
    int viewportWidth = 0;
    int viewportHeight = 0;
    float aspect = 0.0f;
    glm::vec3 position{0.0f};
    float scale = 0.0f;
    float rotation = 0.0f;                     // about +Y, degrees
    std::shared_ptr<TextureCube> cubeTexture;  // shared with its maker
    glm::vec3 colour{1.0f};
    std::unique_ptr<ShaderProgram> program;    // ours
};
