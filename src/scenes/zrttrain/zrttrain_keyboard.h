// The train scene's keyboard: a 61-key model whose keys light up with the notes of note-data
// track 14, each key's red emission following its note's modulator value.
//
//   ZrtTrainKeyboard keyboard;              // the three key sets
//   keyboard.setupKeyboard(world, music);   // loads and merges the model, opens the keyb* tracks
//   keyboard.updateKeyboard(world, music);  // every frame
//
// The set-up merges the model's identical parts into instanced templates; a key's light is then
// one entry of a template's per-instance emission list, found through the key sets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

class Music;
class Objects3D;
class SceneNode;

inline constexpr int32_t kKeyboardNoteTrack = 14;
inline constexpr int32_t kKeyboardLowestNote = 48;  // key 0
inline constexpr int32_t kKeyboardKeys = 61;        // keys 0 to 60

using KeySet = std::unordered_set<int32_t>;

// Keys by shape (pitch class of key k is k mod 12): C E F B (0, 4, 5, 11), black (1, 3, 6, 8, 10)
// and D G A (2, 7, 9).
struct KeySets {
    KeySet cefb;
    KeySet black;
    KeySet dga;
};
KeySets makeKeySets();

// Which emission list lights a key and which instance of it: list 0 C E F B, 1 black, 2 D G A,
// 3 the top key 60 alone. Throws std::runtime_error("Halp key sets") for a key no set holds.
struct KeySlot {
    int32_t list = 0;
    int32_t instance = 0;
};
KeySlot keySetOf(const KeySets& sets, int32_t key);

// prefix + number with at least `digits` digits, zero-padded, for every number first..last.
std::vector<std::string> makeNumberedNames(const std::string& prefix, int32_t digits, int32_t first, int32_t last);

// One key light of a frame.
struct KeyLight {
    KeySlot slot;
    float value = 0.0f;
};
// The lights of the note records: record i is MIDI note keys[i] at level values[i]. Notes outside
// the keyboard (below 48 or above 108) and records without a value are left out.
std::vector<KeyLight> keyLights(const KeySets& sets, const std::vector<uint8_t>& keys, const std::vector<float>& values);
// The same into `lights` (cleared first), whose storage a caller keeps from frame to frame.
void keyLights(const KeySets& sets, const std::vector<uint8_t>& keys, const std::vector<float>& values,
               std::vector<KeyLight>& lights);

class ZrtTrainKeyboard {
public:
    static constexpr const char* kModelFile = "data/models/brumvale/zrt/keyboard.gltf";
    static constexpr const char* kNodeName = "keyboard";

    ZrtTrainKeyboard();

    void setupKeyboard(Objects3D& world, Music& music);
    void updateKeyboard(Objects3D& world, Music& music);
    // Merges the nodes prefix + (first + 1 .. last) into the template prefix + first (except the
    // numbers in `exclusion`), switches the merged nodes off and the template on.
    static void addKeySet(Objects3D& world, const std::string& prefix, int32_t digits, int32_t first, int32_t last,
                          KeySet exclusion);

    const KeySets& keySets() const noexcept { return sets_; }
    // The four emission lists, in list order (empty before set-up).
    const std::vector<std::vector<glm::vec3>*>& emissionLists() const noexcept { return emissions_; }

private:
    KeySets sets_;
    std::vector<std::vector<glm::vec3>*> emissions_;
    std::shared_ptr<SceneNode> node_;
    std::vector<float> values_;
    std::vector<uint8_t> keys_;  // the keyboard track's note keys, fixed once the notes are loaded
    std::vector<KeyLight> lights_;
};
