// The model viewer's keyboard, as pure steps over the input block the scene manager hands to every
// scene, and the viewer's other rules that need no GL (default-light orbits, texture debug names).
//
//   const ModelKeys model = takeModelKeys(keyboard, current, models.size(), plainFiles);
//   if (model.reload) record.reload();
//   const ViewKeys view = takeViewKeys(keyboard, switches, cameraCount);
//
// A key's presses are the key's one-shot byte, the presses since it was last read, read and cleared;
// "held" is the key's held byte. Keys are virtual-key codes. Every press counts: keys typed while a
// model loaded act when the next frame reads them, so that two Page Downs step two models and two
// presses of a switch leave it as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

struct KeyboardState;

// The render context's debug channels, in its order; None draws normally.
enum class TextureDebugMode : int32_t {
    BaseColor = 0, Normal, Metallic, Roughness, Emissive, Occlusion, F0, Alpha, None,
};
inline constexpr int32_t kTextureDebugModeCount = 9;

// "BaseColor" ... "None"; any other value "ERROR IN TextureDebugMode FORMAT".
std::string formatTextureDebugMode(TextureDebugMode mode);

template <>
struct fmt::formatter<TextureDebugMode> : fmt::formatter<std::string> {
    auto format(TextureDebugMode mode, format_context& context) const {
        return fmt::formatter<std::string>::format(formatTextureDebugMode(mode), context);
    }
};

namespace ViewerKey {
inline constexpr std::size_t Shift = 0x10;
inline constexpr std::size_t Control = 0x11;
inline constexpr std::size_t PageUp = 0x21;
inline constexpr std::size_t PageDown = 0x22;
inline constexpr std::size_t Digit0 = 0x30;
inline constexpr std::size_t Numpad0 = 0x60;
inline constexpr std::size_t F5 = 0x74;
inline constexpr std::size_t F6 = 0x75;
}  // namespace ViewerKey

// The render switches the keys toggle, with the viewer's starting state.
struct ViewerSwitches {
    bool lighting = true;
    bool shadows = true;
    bool skyBox = true;
    bool boundingBox = false;
    bool floor = true;
    bool help = true;
    TextureDebugMode textureDebug = TextureDebugMode::None;
};

struct ModelKeys {
    bool reload = false;   // Ctrl+O: reload the current model
    uint32_t current = 0;  // the model to show
};

// Ctrl+O, then F5 or Page Up (previous) and F6 or Page Down (next), a model per press, wrapping; F5
// is taken before Page Up and F6 before Page Down. Cycling only when `canCycle` (plain-file data
// mode); the other keys' presses are then left for nobody and cleared all the same.
ModelKeys takeModelKeys(KeyboardState& keyboard, uint32_t current, std::size_t modelCount, bool canCycle);

struct ViewKeys {
    std::optional<int32_t> camera;   // digit keys 1..9, 0: cameras 0..9, clamped to the last one
    bool reloadEnvironment = false;  // Ctrl+Y
};

// The digit keys, then H, Ctrl+Y / Y, K, B, F, L, Shift+T / T on the switches; each press of a
// switch's key toggles it, each press of T moves one debug mode on.
ViewKeys takeViewKeys(KeyboardState& keyboard, ViewerSwitches& switches, std::size_t cameraCount);

// The turn of the model for one frame from the held numeric-keypad keys: speed 5 radians a second
// (Shift held: 5/3; else Ctrl held: 0.5) times the frame time, one rotation per held key in a fixed
// order, each multiplied on the right.
glm::dmat4 modelTurn(const KeyboardState& keyboard, double frameSeconds);

// Where the default lights move at music time s round the model's centre c with diagonal d.
glm::vec3 orbitingLightPosition(const glm::vec3& c, float d, double s);  // light 0
glm::vec3 lastLightPosition(const glm::vec3& c, float d, double s);      // the last light
glm::vec3 secondLightPosition(const glm::vec3& c, float d, double s);    // light 1, with 3 lights

// How many lights the gltfNumLights track switches on: the value rounded half up.
int32_t enabledLightCount(float numLights);
