/*
 * Carries the common tracks into a world in two steps: read_scene_settings collects them in a
 * plain struct without touching the world, and apply_scene_settings writes that struct out.
 * syncSceneSettings joins the two. The write replaces the fields on every call, so a scene that
 * wants its own camera or shadows must set them afterwards.
 */
#include "scenes/scene_settings.h"

#include <algorithm>
#include <string>

#include "brumsystem.h"
#include "objects3d/objects3d.h"
#include "util/float_to_int.h"
#include "util/light/light.h"
#include "util/music/music.h"

int32_t select_camera_number(float value, size_t cameraCount) noexcept {
    if (cameraCount == 0) {
        return 0;
    }
    const int32_t number = truncate_to_int(value);
    // Taken as unsigned, a negative number lies past the end as well.
    if (static_cast<uint32_t>(number) < cameraCount) {
        return number;
    }
    return static_cast<int32_t>(cameraCount - 1);
}

SceneSettings read_scene_settings(const std::function<float(const char*)>& track, float sceneSize,
                                  size_t cameraCount) {
    SceneSettings settings;
    const float ambient = track("lightAmbient");
    settings.ambient = glm::vec3(ambient);
    settings.exposure = track("lightExposure");
    settings.f0 = track("lightF0");
    const float ibl = track("lightIBL");
    settings.iblColor = glm::vec4(ibl, ibl, ibl, 1.0f);
    // In world units, 2% of the scene's size at a track value of 1: 0.2 for a diagonal of 10. The
    // threshold below tests this scaled size, so in a world of diagonal 0.04 the same value gives
    // 0.0008 and the lights are not drawn.
    settings.lightDrawSize = track("lightDrawSize") * sceneSize * 0.02f;
    settings.drawLights = settings.lightDrawSize > 0.001f;
    settings.shadows = track("lightShadows") > 0.5f;
    settings.shadowStrength = track("lightShadowStrength");
    settings.shadowMapsPerFrame = truncate_to_int(track("lightShadowsPerFrame"));
    settings.forceDoubleSided = track("sceneForceDoubleSided") > 0.5f;
    settings.directionalOffset = track("lightDirectionalOffset");
    settings.glowIntensity = track("sceneGlowIntensity");
    settings.glowPass = settings.glowIntensity > 0.001f;
    settings.glowSamples = truncate_to_int(track("sceneGlowSamples"));
    settings.glowScale = track("sceneGlowScale");
    settings.skyBoxRotation = track("sceneSkyBoxRot");
    settings.skyBoxHeight = track("sceneSkyBoxHeight");
    settings.cameraNumber = select_camera_number(track("cameraNumber"), cameraCount);
    settings.cullOutsideFrustum = track("sceneCullOutsideFrustum") > 0.5f;
    return settings;
}

namespace {

// The end-to-end capture tests' programs (and only they) make shadow cubes of at most this side: a
// software renderer clears and fills the six faces of a full 4096 cube for a second and more a frame.
constexpr int32_t kTestShadowSize = 256;

}  // namespace

void create_shadow_maps(Light& light) {
    // The smaller size is stored in the light itself and must be there before the textures are
    // made: 4096 becomes 256, while 128 stays.
    if (use_test_sizes()) light.shadowSize = std::min(light.shadowSize, kTestShadowSize);
    light.CreateShadowTextures();
}

// Switching off only clears the flags; the shadow textures stay with their lights. It may run
// several times a frame, which relies on CreateShadowTextures keeping what it has made.
void set_world_shadows(Objects3D& world, bool shadows) {
    world._shadows = shadows;
    for (const std::shared_ptr<Light>& light : world._model.lights) {
        light->castShadows = shadows;
        if (shadows) create_shadow_maps(*light);
    }
}

void apply_scene_settings(const SceneSettings& settings, Objects3D& world) {
    RenderContext& context = world._render_context;
    context._ambient = settings.ambient;
    context._exposure = settings.exposure;
    context._f0 = settings.f0;
    context._ibl_color = settings.iblColor;
    world._light_draw_size = settings.lightDrawSize;
    world._draw_lights = settings.drawLights;
    set_world_shadows(world, settings.shadows);
    context._shadow_strength = settings.shadowStrength;
    world._shadow_maps_per_frame = settings.shadowMapsPerFrame;
    world._force_double_sided = settings.forceDoubleSided;
    world._directional_offset = settings.directionalOffset;
    world._glow_intensity = settings.glowIntensity;
    world._glow_pass = settings.glowPass;
    world._glow_samples = settings.glowSamples;
    world._glow_scale = settings.glowScale;
    world._skybox.rotation = settings.skyBoxRotation;
    // Only the height comes from a track; x and z stay where the sky box was placed.
    world._skybox.position.y = settings.skyBoxHeight;
    world._camera_number = settings.cameraNumber;
    world._cull_outside_frustum = settings.cullOutsideFrustum;
}

void syncSceneSettings(Objects3D& world, float sceneSize, Music& music) {
    // The lambda holds music by reference, which is enough as it is used only during this call.
    // The camera count is read now, so a world's cameras must be in its list before the sync.
    const SceneSettings settings = read_scene_settings(
        [&music](const char* name) { return music.get_value(name); }, sceneSize, world._model.cameras.size());
    apply_scene_settings(settings, world);
}
