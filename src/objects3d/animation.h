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
// Evaluation loops over the longest channel, interpolates each channel as it says (linearly with
// rotations spherical along the shorter arc, held steps, or cubic Hermite splines) and keeps each
// sampled property of a node; a node's local matrix takes the properties its channels set and keeps
// its own pose for the others (`AnimatedLocalMatrix`). Key times ascend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "objects3d/node_pose.h"

enum class AnimationPath : int32_t {
    Translation = 0,
    Rotation = 1,
    Scale = 2,
    Weights = 3,
};

// How a channel moves from one key to the next.
enum class AnimationInterpolation : uint8_t {
    Linear = 0,  // straight blend; rotations spherical along the shorter arc, not normalised
    Step = 1,    // every key holds its value until the next key
    // Hermite spline: every key stores in-tangent, value and out-tangent (each a full key's
    // values), tangents per second; rotations are normalised after the blend.
    CubicSpline = 2,
};

// What an animation's channels give one node: each property they sample, with a bit per path that
// a channel set (AnimatedLocalMatrix makes the node's local matrix of them).
struct AnimationResult {
    std::vector<float> weights;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    uint8_t targeted = 0;  // 1 << AnimationPath for every path a channel set

    bool Targets(AnimationPath path) const noexcept { return (targeted & PathBit(path)) != 0; }
    // Back to a result that no channel has set, keeping the weights' storage for the next evaluation.
    void Restart() noexcept {
        weights.clear();
        translation = glm::vec3(0.0f);
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        scale = glm::vec3(1.0f);
        targeted = 0;
    }
    // Whether a channel set the translation, rotation or scale.
    bool MovesNode() const noexcept {
        return (targeted & (PathBit(AnimationPath::Translation) | PathBit(AnimationPath::Rotation) |
                            PathBit(AnimationPath::Scale))) != 0;
    }
    static constexpr uint8_t PathBit(AnimationPath path) noexcept {
        return static_cast<uint8_t>(1u << static_cast<uint32_t>(path));
    }
};

// A node's local matrix under an animation: the translation, rotation and scale that the result's
// channels set, and the node's own for the others, composed as T x R x S.
glm::mat4 AnimatedLocalMatrix(const NodePose& pose, const AnimationResult& result);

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

    // Values per key: `stride`, or for a weights channel the values divided by the keys (and by 3
    // for a cubic spline; 0 without keys). A cubic-spline key stores three times as many.
    uint32_t ValuesPerKey() const noexcept;

    // How many floats one key occupies in `values`: 3 for a cubic spline (tangents around the
    // value), else 1, times the values per key.
    std::size_t KeyBlock() const noexcept;

    std::vector<float> times;
    std::vector<float> values;
    int32_t node = -1;
    uint32_t stride = 0;
    AnimationPath path = AnimationPath::Translation;
    AnimationInterpolation interpolation = AnimationInterpolation::Linear;
};

class Animation {
public:
    // Appends a channel without keys, target -1, stride 0, path Translation.
    std::unique_ptr<AnimationChannel>& AddChannel();

    // The results of every channel at the time taken modulo the longest channel's last key time
    // (a negative time stays negative; when every key lies at 0 the result is NaN, which samples the
    // first keys). A disabled animation gives no results.
    AnimationResults Evaluate(float time) const;

    // The same into the animation's own results, for every frame's update: they keep their entries
    // and storage from one call to the next, since the channels' nodes stay.
    const AnimationResults& Update(float time);

    // Disables the animation when every channel has exactly two keys with equal values (for a
    // cubic spline also with every tangent zero).
    void DisableIfStatic();

    std::vector<std::unique_ptr<AnimationChannel>> channels;
    std::string name;
    bool enabled = true;

private:
    void EvaluateInto(float time, AnimationResults& results) const;

    AnimationResults updated_;
};
