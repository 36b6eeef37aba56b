// Light: one light of a 3D world, with an omnidirectional shadow map.
//
//   auto light = std::make_shared<Light>();
//   light->SetName("KeyLight");            // stored as "keylight"
//   light->SetPosition({5, 15, 15});       // rebuilds the six face view-projections
//   // the renderer, for a light that casts shadows:
//   light->BeginShadowPass();              // layered depth cube bound, depth cleared
//   ... draw casters through faceViewProjections[0..5] (one layer each, geometry stage) ...
//   light->EndShadowPass();                // frame buffer, buffers and viewport back
//
// The shadow map is a depth cube of shadowSize texels per side, made by the first shadow pass and
// kept for the light's life (4096 in the program; set shadowSize before the first pass to make a
// smaller one). Fields are public: importers, scenes and the renderer read and write them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Music;

class Light {
public:
    Light();
    ~Light();
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    void SetName(const std::string& newName);
    void SetPosition(const glm::vec3& newPosition);
    void SetNearFar(float newNear, float newFar);
    // Rebuilds translation, faceProjection and faceViewProjections from position, near and far.
    void UpdateMatrices();

    // Makes the depth cube and the frame buffer when shadowSize exceeds what was made (once).
    void CreateShadowTextures();
    // Saves the bound draw frame buffer, draw and read buffers and viewport, binds the light's
    // frame buffer with the whole cube as a layered depth target and no colour buffer, sets the
    // viewport to one face and clears depth to 1. With cullFront, pushes the viewport, accumulation,
    // depth, lighting and line attribute groups and culls front faces.
    void BeginShadowPass();
    // Puts back what BeginShadowPass saved (and pops the attributes with cullFront).
    void EndShadowPass();

    // The verbose description of the light.
    std::string Print() const;

    uint32_t shadowCubeTexture = 0;
    uint32_t shadowFramebuffer = 0;
    std::string name;
    bool enabled = true;
    glm::vec4 position{0.0f, 0.0f, 0.0f, 1.0f};
    glm::mat4 translation{1.0f};
    std::array<glm::mat4, 6> faceViews{};
    std::vector<glm::mat4> faceViewProjections;
    glm::mat4 faceProjection{1.0f};
    glm::vec4 localDirection{0.0f, 0.0f, -1.0f, 0.0f};
    glm::vec3 direction{0.0f};
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = -1.0f;
    float shadowClip = -1.0f;
    // Spot cone: angles from the axis in radians; full light inside the inner one, none outside the
    // outer one (the shader takes their cosines).
    float innerCone = 0.0f;
    float outerCone = 0.7853982f;
    int32_t type = 1;  // 0 directional, 1 point, 2 spot
    bool castShadows = false;
    float shadowNear = 0.01f;
    float shadowFar = 20.0f;
    int32_t shadowSize = 4096;
    int32_t shadowAllocatedSize = -1;
    bool cullFront = false;
    int32_t savedDrawFramebuffer = 0;
    int32_t savedDrawBuffer = 0;
    int32_t savedReadBuffer = 0;
    std::array<int32_t, 4> savedViewport{};
};

// Name of a light as the engine stores it: lower case (ASCII letters only).
std::string LightName(const std::string& name);

// The values of the common light tracks for one frame.
struct LightTrackValues {
    glm::vec3 position{5.0f, 15.0f, 15.0f};
    glm::vec3 hsl{0.0f, 0.0f, 1.0f};
    float intensity = 1.0f;
    float shadowClip = -1.0f;
    float range = -1.0f;
};

// Shadow near and far from the scene's size (scale x 0.001 and scale x 2), the position, the colour
// from hue, saturation and lightness, intensity, shadow clip and range.
void ApplyLightTracks(Light& light, float scale, const LightTrackValues& values);

// Sets the light from the common light tracks (lightX, lightY, lightZ, lightH, lightS, lightL,
// lightIntensity, lightShadowClip, lightRange) through ApplyLightTracks; scenes call it every
// frame with their size as the scale.
void UpdateLightFromSync(Light& light, float scale, Music& music);

// Transforms values[start .. start + 2] as the point (x, y, z, 1) by the matrix, in place. Throws
// std::runtime_error("transform_vec3 passed a vector that is too small") when the vector holds
// fewer than start + 3 values.
void transform_vec3(const glm::mat4& matrix, std::vector<float>& values, size_t start);
