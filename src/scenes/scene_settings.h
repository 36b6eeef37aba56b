// The common light and scene tracks copied into a 3D world's render settings, once per frame by
// every 3D scene after its camera and light updates:
//
//   syncSceneSettings(world, sceneSize, *music);   // sceneSize: the world box's diagonal
//
// The tracks are read afresh on every call, so nothing is kept between frames except the shadow
// maps that switching shadows on makes each light create (once). Comparisons are strict and a NaN
// switches a setting off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class Light;
class Music;
class Objects3D;

// What the tracks ask of a world, before it is applied.
struct SceneSettings {
    glm::vec3 ambient{0.0f};
    float exposure = 0.0f;
    float f0 = 0.0f;
    glm::vec4 iblColor{0.0f};
    float lightDrawSize = 0.0f;
    bool drawLights = false;
    bool shadows = false;
    float shadowStrength = 0.0f;
    int32_t shadowMapsPerFrame = 0;
    bool forceDoubleSided = false;
    float directionalOffset = 0.0f;
    float glowIntensity = 0.0f;
    bool glowPass = false;
    int32_t glowSamples = 0;
    float glowScale = 0.0f;
    float skyBoxRotation = 0.0f;
    float skyBoxHeight = 0.0f;
    int32_t cameraNumber = 0;
    bool cullOutsideFrustum = false;
};

// The camera a cameraNumber track value selects: the value truncated, when it is a camera of the
// world; otherwise (negative, past the end) the last camera. A world without cameras gets 0.
int32_t select_camera_number(float value, size_t cameraCount) noexcept;

// The settings from the tracks, read through `track` in the order the engine always reads them
// (the first unopened name is the one reported).
SceneSettings read_scene_settings(const std::function<float(const char*)>& track, float sceneSize,
                                  size_t cameraCount);

// Makes the light's shadow map (once: later calls keep it) of its shadowSize, which in the capture
// tests' programs is first cut to at most 256 texels a side.
void create_shadow_maps(Light& light);

// Switches the world's shadows; with shadows on, every light of the store casts shadows and has its
// shadow map (create_shadow_maps; kept when shadows go off and on again).
void set_world_shadows(Objects3D& world, bool shadows);

// Writes the settings into the world and its render context, shadows through set_world_shadows.
void apply_scene_settings(const SceneSettings& settings, Objects3D& world);

void syncSceneSettings(Objects3D& world, float sceneSize, Music& music);
