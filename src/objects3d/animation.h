// Keyframe animation: channels that move one property of one node each, sampled into per-node
// matrices and morph weights.
//
//   Animation& walk = *store.AddAnimation();
//   AnimationChannel& channel = *walk.AddChannel();
//   channel.node = 3; channel.path = AnimationPath::Rotation; channel.stride = 4;
//   channel.times = {0, 1}; channel.values = {0, 0, 0, 1,  0, 0.7071068f, 0, 0.7071068f};
//   store.CheckAnimation(walk);                  // refuses channels that could not be sampled
//   for (const auto& [node, result] : walk.Evaluate(seconds)) { ... }
//
// Evaluation loops over the longest channel, interpolates linearly (rotations spherically along the
// shorter arc) and composes the channels of one node in list order, each multiplying its result
// on the right (translation, rotation, scale in that order give T x R x S). Key times ascend.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

enum class AnimationPath : int32_t {
    Translation = 0,
    Rotation = 1,
    Scale = 2,
    Weights = 3,
};

struct AnimationResult {
    glm::mat4 matrix{1.0f};
    std::vector<float> weights;
};

// Evaluation results by target node index.
using AnimationResults = std::unordered_map<int32_t, AnimationResult>;

struct AnimationChannel {
    // The bracketing keys of a time: (0, 0) before the first key or for NaN, (n - 1, n - 1) after
    // the last, (i, i) on key i, else (i - 1, i). Fatal "Animate got invalid time point data" when
    // none is found (unsorted times) or the channel has no keys.
    std::pair<uint32_t, uint32_t> FindKeyframes(float time) const;

    // Applies the channel at a time to one node's result: multiplies its matrix on the right by the
    // interpolated translation, rotation or scale, or appends the interpolated weights (which must
    // be empty before). Fatal for a channel without keys, with too few values for its keys, with an
    // unknown path, or for a second weights channel on the same result.
    void Animate(float time, AnimationResult& result) const;

    // Values per key: `stride`, or for a weights channel the values divided by the keys (0 without
    // keys).
    uint32_t ValuesPerKey() const noexcept;

    std::vector<float> times;
    std::vector<float> values;
    int32_t node = -1;
    uint32_t stride = 0;
    AnimationPath path = AnimationPath::Translation;
};

class Animation {
public:
    // Appends a channel without keys, target -1, stride 0, path Translation.
    std::unique_ptr<AnimationChannel>& AddChannel();

    // The results of every channel at the time taken modulo the longest channel's last key time
    // (a negative time stays negative; when every key lies at 0 the result is NaN, which samples the
    // first keys). A disabled animation gives no results.
    AnimationResults Evaluate(float time) const;

    // Disables the animation when every channel has exactly two keys with equal values.
    void DisableIfStatic();

    std::vector<std::unique_ptr<AnimationChannel>> channels;
    std::string name;
    bool enabled = true;
};
