#include "scenes/scene_gltf/viewer_keys.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "util/input_state.h"

namespace {

bool take(KeyboardState& keyboard, std::size_t key) {
    const bool pressed = keyboard.pressed[key] != 0;
    keyboard.pressed[key] = 0;
    return pressed;
}

bool held(const KeyboardState& keyboard, std::size_t key) {
    return keyboard.held[key] != 0;
}

void toggle(KeyboardState& keyboard, char key, bool& value) {
    if (take(keyboard, static_cast<std::size_t>(key))) {
        value = !value;
    }
}

}  // namespace

std::string formatTextureDebugMode(TextureDebugMode mode) {
    static constexpr std::array<const char*, kTextureDebugModeCount> kNames{
        "BaseColor", "Normal", "Metallic", "Roughness", "Emissive", "Occlusion", "F0", "Alpha", "None"};
    const auto index = static_cast<int32_t>(mode);
    if (index < 0 || index >= kTextureDebugModeCount) {
        return "ERROR IN TextureDebugMode FORMAT";
    }
    return kNames[static_cast<std::size_t>(index)];
}

ModelKeys takeModelKeys(KeyboardState& keyboard, uint32_t current, std::size_t modelCount, bool canCycle) {
    ModelKeys keys{false, current};
    if (take(keyboard, 'O') && held(keyboard, ViewerKey::Control)) {
        keys.reload = true;
    }
    const bool previous = take(keyboard, ViewerKey::F5) || take(keyboard, ViewerKey::PageUp);
    const bool next = take(keyboard, ViewerKey::F6) || take(keyboard, ViewerKey::PageDown);
    if (!canCycle || modelCount == 0) {
        return keys;
    }
    const auto count = static_cast<uint32_t>(modelCount);
    if (previous) {
        keys.current = (keys.current + count - 1) % count;
    }
    if (next) {
        keys.current = (keys.current + 1) % count;
    }
    return keys;
}

ViewKeys takeViewKeys(KeyboardState& keyboard, ViewerSwitches& switches, std::size_t cameraCount) {
    ViewKeys keys;
    // Keys 1 to 9 are cameras 0 to 8, key 0 is camera 9.
    for (std::size_t digit = 0; digit < 10; ++digit) {
        if (take(keyboard, ViewerKey::Digit0 + digit) && cameraCount > 0) {
            const auto wanted = static_cast<int32_t>(digit == 0 ? 9 : digit - 1);
            keys.camera = std::min(wanted, static_cast<int32_t>(cameraCount - 1));
        }
    }
    toggle(keyboard, 'H', switches.help);
    if (take(keyboard, 'Y')) {
        if (held(keyboard, ViewerKey::Control)) {
            keys.reloadEnvironment = true;
        } else {
            switches.skyBox = !switches.skyBox;
        }
    }
    toggle(keyboard, 'K', switches.shadows);
    toggle(keyboard, 'B', switches.boundingBox);
    toggle(keyboard, 'F', switches.floor);
    toggle(keyboard, 'L', switches.lighting);
    if (take(keyboard, 'T')) {
        if (held(keyboard, ViewerKey::Shift)) {
            switches.textureDebug = TextureDebugMode::None;
        } else {
            const int32_t next = (static_cast<int32_t>(switches.textureDebug) + 1) % kTextureDebugModeCount;
            switches.textureDebug = static_cast<TextureDebugMode>(next);
        }
    }
    return keys;
}

glm::dmat4 modelTurn(const KeyboardState& keyboard, double frameSeconds) {
    double speed = 5.0;
    if (held(keyboard, ViewerKey::Shift)) {
        speed = 5.0 / 3.0;
    } else if (held(keyboard, ViewerKey::Control)) {
        speed = 0.5;
    }
    const double a = speed * frameSeconds;
    const glm::dvec3 z{0, 0, 1};
    const glm::dvec3 x{1, 0, 0};
    const glm::dvec3 diagonal = glm::normalize(glm::dvec3{1, 1, 0});
    struct Turn {
        int keypad;
        double sign;
        glm::dvec3 axis;
    };
    const std::array<Turn, 8> turns{{
        {4, +1, z}, {7, +1, diagonal}, {8, -1, x}, {9, -1, diagonal},
        {6, -1, z}, {3, -1, diagonal}, {2, +1, x}, {1, +1, diagonal},
    }};
    glm::dmat4 rotation{1.0};
    for (const Turn& turn : turns) {
        if (held(keyboard, ViewerKey::Numpad0 + static_cast<std::size_t>(turn.keypad))) {
            rotation = glm::rotate(rotation, turn.sign * a, turn.axis);
        }
    }
    return rotation;
}

glm::vec3 orbitingLightPosition(const glm::vec3& c, float d, double s) {
    const auto angle = static_cast<float>(-0.5 * s);
    return {c.x - std::sin(angle) * 0.55f * d, c.y + 0.20625001f * d, c.z + std::cos(angle) * 0.55f * d};
}

glm::vec3 lastLightPosition(const glm::vec3& c, float d, double s) {
    const auto angle = static_cast<float>(0.3 * s);
    return {c.x - std::sin(angle) * 0.55f * d, c.y + std::sin(static_cast<float>(0.13 * s)) * 0.2f * d,
            c.z + std::cos(angle) * 0.55f * d};
}

glm::vec3 secondLightPosition(const glm::vec3& c, float d, double s) {
    const auto angle = static_cast<float>(0.21 * s);
    return {c.x - std::cos(angle) * 0.55f * d, c.y + 0.4f * d + std::sin(static_cast<float>(0.27 * s)) * 0.3f * d,
            c.z + std::sin(angle) * 0.55f * d};
}

int32_t enabledLightCount(float numLights) {
    return static_cast<int32_t>(numLights + 0.5f);
}
