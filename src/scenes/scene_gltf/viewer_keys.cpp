/*
 * Turns the key counters into the viewer's decisions: model, camera, switches, debug channel and
 * the model's turn; the rest is arithmetic for the default lights. Taking a key clears it, so a
 * press belongs to the first function that reads it in a frame, while held keys are only looked at
 * and can modify several others. No state is kept here: the current model and the switches come in
 * as arguments, and takeViewKeys changes the switches in place.
 */
#include "scenes/scene_gltf/viewer_keys.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "util/input_state.h"

namespace {

// The key's presses since it was last taken, taken now.
uint32_t takePresses(KeyboardState& keyboard, std::size_t key) {
    const uint32_t presses = keyboard.pressed[key];
    keyboard.pressed[key] = 0;
    return presses;
}

bool take(KeyboardState& keyboard, std::size_t key) {
    return takePresses(keyboard, key) != 0;
}

bool held(const KeyboardState& keyboard, std::size_t key) {
    return keyboard.held[key] != 0;
}

// Every press toggles: two presses in one frame leave the switch as it was.
void toggle(KeyboardState& keyboard, char key, bool& value) {
    // A capital letter's character code is also its virtual-key code, so the letter itself is the
    // index.
    if (takePresses(keyboard, static_cast<std::size_t>(key)) % 2 != 0) {
        value = !value;
    }
}

// The presses of `first`, or, when it has none, those of `second`, which otherwise wait for the
// next frame.
uint32_t takeEither(KeyboardState& keyboard, std::size_t first, std::size_t second) {
    const uint32_t presses = takePresses(keyboard, first);
    return presses != 0 ? presses : takePresses(keyboard, second);
}

}  // namespace

std::string formatTextureDebugMode(TextureDebugMode mode) {
    // Indexed by the enum's value, so the names must keep its order. A mode added to the count
    // without a name here would leave a null pointer, from which no string can be made.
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
    // The take stands left of the && so that O without Ctrl is cleared too and cannot fire later,
    // when Ctrl happens to be held.
    if (take(keyboard, 'O') && held(keyboard, ViewerKey::Control)) {
        keys.reload = true;
    }
    const uint32_t previous = takeEither(keyboard, ViewerKey::F5, ViewerKey::PageUp);
    const uint32_t next = takeEither(keyboard, ViewerKey::F6, ViewerKey::PageDown);
    if (!canCycle || modelCount == 0) {
        return keys;
    }
    // Every press is a step: the model the steps end on is the one asked for last.
    const auto count = static_cast<int64_t>(modelCount);
    // Signed 64-bit, since next - previous would wrap as unsigned. The remainder keeps the
    // dividend's sign, so count is added before the second one: from model 1 of 25, three presses
    // of Page Up give -3, then (1 - 3 + 25) % 25 = 23.
    const int64_t steps = (static_cast<int64_t>(next) - static_cast<int64_t>(previous)) % count;
    keys.current = static_cast<uint32_t>((static_cast<int64_t>(keys.current) + steps + count) % count);
    return keys;
}

ViewKeys takeViewKeys(KeyboardState& keyboard, ViewerSwitches& switches, std::size_t cameraCount) {
    ViewKeys keys;
    // Keys 1 to 9 are cameras 0 to 8, key 0 is camera 9.
    for (std::size_t digit = 0; digit < 10; ++digit) {
        // All ten keys are taken, even without cameras, and the last one found wins: 2 and 5 in
        // one frame choose camera 4, and key 0, tested first, yields to any other digit.
        if (take(keyboard, ViewerKey::Digit0 + digit) && cameraCount > 0) {
            const auto wanted = static_cast<int32_t>(digit == 0 ? 9 : digit - 1);
            // With 3 cameras, key 5 wants camera 4 and gets camera 2.
            keys.camera = std::min(wanted, static_cast<int32_t>(cameraCount - 1));
        }
    }
    toggle(keyboard, 'H', switches.help);
    // Taken once for both meanings, with Ctrl as it is held now. With Ctrl, any number of presses
    // makes one reload and the sky box stays as it is.
    if (const uint32_t presses = takePresses(keyboard, 'Y'); presses != 0) {
        if (held(keyboard, ViewerKey::Control)) {
            keys.reloadEnvironment = true;
        } else if (presses % 2 != 0) {
            switches.skyBox = !switches.skyBox;
        }
    }
    toggle(keyboard, 'K', switches.shadows);
    toggle(keyboard, 'B', switches.boundingBox);
    toggle(keyboard, 'F', switches.floor);
    toggle(keyboard, 'L', switches.lighting);
    if (const uint32_t presses = takePresses(keyboard, 'T'); presses != 0) {
        if (held(keyboard, ViewerKey::Shift)) {
            switches.textureDebug = TextureDebugMode::None;
        } else {
            // None is 8, so one press from it gives 9 % 9 = 0, BaseColor. The presses are reduced
            // first, which keeps the sum small: 11 presses from Emissive (4) add 2 and end on F0
            // (6).
            const int32_t next =
                (static_cast<int32_t>(switches.textureDebug) + static_cast<int32_t>(presses % kTextureDebugModeCount)) %
                kTextureDebugModeCount;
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
    // In radians: at 5 a second, a frame of 0.02 s turns the model by 0.1.
    const double a = speed * frameSeconds;
    const glm::dvec3 z{0, 0, 1};
    const glm::dvec3 x{1, 0, 0};
    const glm::dvec3 diagonal = glm::normalize(glm::dvec3{1, 1, 0});
    struct Turn {
        int keypad;
        double sign;
        glm::dvec3 axis;
    };
    // Opposite keys share an axis with opposite signs, so 4 and 6 held alone cancel out. The row
    // order matters when axes mix, since each rotation acts in the frame turned by the rows before
    // it.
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

// A level circle of radius 0.55 d, a little above the centre, once round in about 12.6 s. At s = 0
// and d = 10 the light is 5.5 along z and about 2.06 up from the centre.
glm::vec3 orbitingLightPosition(const glm::vec3& c, float d, double s) {
    const auto angle = static_cast<float>(-0.5 * s);
    return {c.x - std::sin(angle) * 0.55f * d, c.y + 0.20625001f * d, c.z + std::cos(angle) * 0.55f * d};
}

// Once round in about 21 s, while the height swings by 0.2 d either side of the centre at a slower
// rate of its own.
glm::vec3 lastLightPosition(const glm::vec3& c, float d, double s) {
    const auto angle = static_cast<float>(0.3 * s);
    return {c.x - std::sin(angle) * 0.55f * d, c.y + std::sin(static_cast<float>(0.13 * s)) * 0.2f * d,
            c.z + std::cos(angle) * 0.55f * d};
}

// The height runs between 0.1 d and 0.7 d over the centre, so this light never sinks below it.
glm::vec3 secondLightPosition(const glm::vec3& c, float d, double s) {
    const auto angle = static_cast<float>(0.21 * s);
    return {c.x - std::cos(angle) * 0.55f * d, c.y + 0.4f * d + std::sin(static_cast<float>(0.27 * s)) * 0.3f * d,
            c.z + std::sin(angle) * 0.55f * d};
}

// 2.4 gives 2 and 2.5 gives 3. A negative result is harmless to a caller that compares light
// indices with it: no light is on.
int32_t enabledLightCount(float numLights) {
    return static_cast<int32_t>(numLights + 0.5f);
}
