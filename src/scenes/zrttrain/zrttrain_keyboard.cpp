/*
 * Lights the keys of a merged keyboard model from note values. The constructor sorts the keys into
 * three sets by shape, and setupKeyboard uses these sets to merge the key nodes into templates,
 * then keeps pointers to the templates' emission lists. On each enabled frame updateKeyboard
 * fetches the note values, keyLights turns them into list and instance numbers through keySetOf,
 * and the colours are written straight into those lists. Merging and lookup both go through the
 * keys in ascending order, which is what makes the instance numbers agree. setupKeyboard has to
 * come before updateKeyboard.
 */
#include "scenes/zrttrain/zrttrain_keyboard.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/material.h"
#include "objects3d/objects3d.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_tracks.h"
#include "util/log/log.h"
#include "util/music/music.h"

namespace {

const std::array<SceneTrack, 5> kKeyboardTracks{{
    {"keybEnable", 0.0f}, {"keybX", 0.0f}, {"keybY", 0.0f}, {"keybZ", 0.0f}, {"keybScale", 1.0f},
}};

constexpr int32_t kTopKey = kKeyboardKeys - 1;

// The templates whose emission lists light the keys, in list order.
constexpr std::array<const char*, 4> kKeyTemplates{"keyboard-Key_00", "keyboard-Key_01", "keyboard-Key_02",
                                                    "keyboard-Key_60"};

KeySet united(const KeySet& a, const KeySet& b) {
    KeySet both = a;
    both.insert(b.begin(), b.end());
    return both;
}

}  // namespace

KeySets makeKeySets() {
    KeySets sets;
    for (int32_t key = 0; key < kKeyboardKeys; ++key) {
        // Key 60 also falls into the first set (60 % 12 = 0), but keySetOf answers for it before
        // it looks at the sets.
        switch (key % 12) {
        case 0: case 4: case 5: case 11: sets.cefb.insert(key); break;
        case 2: case 7: case 9: sets.dga.insert(key); break;
        default: sets.black.insert(key); break;
        }
    }
    return sets;
}

KeySlot keySetOf(const KeySets& sets, int32_t key) {
    // The top key has a template of its own. Counted with its set it would be instance 20 of list
    // 0, although the merge stops at key 59.
    if (key == kTopKey) {
        return {3, 0};
    }
    if (key < 0) {  // below the keyboard: no set holds it
        LogVerbose("No key set contains key {}!", key);
        throw std::runtime_error("Halp key sets");
    }
    // This order gives the list numbers, so it has to match the first three entries of
    // kKeyTemplates.
    const std::array<const KeySet*, 3> order{&sets.cefb, &sets.black, &sets.dga};
    // Counting starts at -1 so that the first key of a set becomes instance 0. For key 7, keys 2
    // and 7 fall into the third set, which gives {2, 1}.
    std::array<int32_t, 3> counters{-1, -1, -1};
    size_t last = 0;
    for (int32_t i = 0; i <= key; ++i) {
        size_t set = 0;
        while (set < order.size() && !order[set]->contains(i)) {
            ++set;
        }
        // A gap at any key up to the one asked for throws, because the count would no longer be
        // reliable.
        if (set == order.size()) {
            LogVerbose("No key set contains key {}!", i);
            throw std::runtime_error("Halp key sets");
        }
        ++counters[set];
        last = set;
    }
    return {static_cast<int32_t>(last), counters[last]};
}

std::vector<std::string> makeNumberedNames(const std::string& prefix, int32_t digits, int32_t first, int32_t last) {
    std::vector<std::string> names;
    for (int32_t number = first; number <= last; ++number) {
        // The inner braces take the width from digits: prefix "keyboard-Knob_", number 7 and 3
        // digits give "keyboard-Knob_007".
        names.push_back(fmt::format("{}{:0{}d}", prefix, number, digits));
    }
    return names;
}

void keyLights(const KeySets& sets, const std::vector<uint8_t>& keys, const std::vector<float>& values,
               std::vector<KeyLight>& lights) {
    lights.clear();
    const size_t records = std::min(keys.size(), values.size());
    for (size_t i = 0; i < records; ++i) {
        const int32_t key = static_cast<int32_t>(keys[i]) - kKeyboardLowestNote;
        if (key < 0 || key > kTopKey) {
            continue;  // a note the keyboard does not have
        }
        lights.push_back({keySetOf(sets, key), values[i]});
    }
}

std::vector<KeyLight> keyLights(const KeySets& sets, const std::vector<uint8_t>& keys, const std::vector<float>& values) {
    std::vector<KeyLight> lights;
    keyLights(sets, keys, values, lights);
    return lights;
}

ZrtTrainKeyboard::ZrtTrainKeyboard() : sets_(makeKeySets()) {}

void ZrtTrainKeyboard::addKeySet(Objects3D& world, const std::string& prefix, int32_t digits, int32_t first,
                                 int32_t last, KeySet exclusion) {
    SceneNode& target = *world.GetNode(fmt::format("{}{:0{}d}", prefix, first, digits));
    // Members are appended in ascending number order, the order in which keySetOf counts
    // instances.
    for (const std::string& name : makeNumberedNames(prefix, digits, first + 1, last)) {
        SceneNode& member = *world.GetNode(name);
        const int32_t number = std::stoi(name.substr(prefix.size()));
        if (!exclusion.contains(number) && !member.local_matrices.empty()) {
            target.local_matrices.push_back(member.local_matrices.front());
        }
        // Excluded members are switched off as well, so a later call that uses one of them as its
        // template has to switch it on again.
        show_node(member, false);
    }
    show_node(target, true);
    exclusion.clear();
}

void ZrtTrainKeyboard::setupKeyboard(Objects3D& world, Music& music) {
    world.Load(kModelFile, true, true);
    node_ = world.GetNode(kNodeName);
    for (const std::string& name : makeNumberedNames("keyboard-Knob_", 3, 0, 11)) {
        show_node(*world.GetNode(name), false);
    }
    for (const char* name :
         {"keyboard-Camera", "keyboard-Camera_001", "keyboard-Camera_002", "keyboard-Lamp", "keyboard-Floppy_Drive_001"}) {
        show_node(*world.GetNode(name), false);
    }
    addKeySet(world, "keyboard-Knob_", 3, 12, 35, {});
    // These calls pair faders 0 and 3, 1 and 4, 2 and 5. They must run with first ascending: the
    // call for 0 hides faders 1 to 5, and the next two bring back 1 and 2. The key calls below
    // depend on the same order.
    addKeySet(world, "keyboard-Fader_", 3, 0, 5, {1, 2, 4, 5});
    addKeySet(world, "keyboard-Fader_", 3, 1, 5, {1, 2, 3, 5});
    addKeySet(world, "keyboard-Fader_", 3, 2, 5, {1, 2, 3, 4});
    addKeySet(world, "keyboard-Key_", 2, 0, 59, united(sets_.dga, sets_.black));
    addKeySet(world, "keyboard-Key_", 2, 1, 59, united(sets_.cefb, sets_.dga));
    addKeySet(world, "keyboard-Key_", 2, 2, 59, united(sets_.cefb, sets_.black));

    // Fails early, at load, on note data with too few tracks.
    keys_ = music.track_keys(kKeyboardNoteTrack);
    // A query now gives the note values and the lit keys their room before the show.
    music.modulator_values_into(kKeyboardNoteTrack, 0.0, values_);
    // Each note record yields at most one light, so this room is enough for any frame.
    lights_.reserve(keys_.size());

    emissions_.clear();
    for (const char* name : kKeyTemplates) {
        const std::shared_ptr<SceneNode>& node = world.GetNode(name);
        std::vector<glm::vec3>& list = world.GetNodeMaterial(node)->instance_emission_colors;
        // Sized by the template's instances, so this has to follow the merging above. Keys without
        // a note record stay at this black.
        list.assign(node->local_matrices.size(), glm::vec3(0.0f));
        // Points into the material, which has to outlive this pointer and keep its list in place.
        emissions_.push_back(&list);
    }
    open_scene_tracks(music, kKeyboardTracks);
}

void ZrtTrainKeyboard::updateKeyboard(Objects3D& /*world*/, Music& music) {
    const bool enabled = music.get_value("keybEnable") > 0.5f;
    show_node(*node_, enabled);
    if (!enabled) {
        return;
    }
    const glm::vec3 position = music.get_vec3("keybX", "keybY", "keybZ");
    const float scale = music.get_value("keybScale") * 10.0f;

    music.modulator_values_into(kKeyboardNoteTrack, music.get_beats(), values_);
    keyLights(sets_, keys_, values_, lights_);
    // If two records name the same key, the later one overwrites the earlier.
    for (const KeyLight& light : lights_) {
        std::vector<glm::vec3>& list = *emissions_.at(static_cast<size_t>(light.slot.list));
        const auto instance = static_cast<size_t>(light.slot.instance);
        if (instance < list.size()) {  // a model with fewer keys of that shape
            // Red is three times as strong as green and blue: a value of 0.5 gives (1.5, 0.5,
            // 0.5).
            list[instance] = glm::vec3(3.0f * light.value, light.value, light.value);
        }
    }
    // The scale acts before the translation, so the keyb position is not multiplied by it.
    node_->SetMatrix(0, glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(scale)));
}
