#include "objects3d/animation.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "util/log/exit_msg.h"
#include "util/log/log.h"

namespace {

// Above this dot product two rotation keys are blended linearly (1 - 2^-23).
constexpr float kSlerpThreshold = 0.99999988f;

glm::quat QuaternionAt(const std::vector<float>& values, std::size_t start) {
    // Stored x, y, z, w; GLM's constructor takes w first.
    return glm::quat(values[start + 3], values[start], values[start + 1], values[start + 2]);
}

// Component i of the channel between keys a and b at factor f (span: the seconds between the keys)
// for every interpolation but the spherical one of linear rotations.
float Blend(const AnimationChannel& channel, uint32_t a, uint32_t b, float f, float span, std::size_t i) {
    const std::vector<float>& values = channel.values;
    const std::size_t perKey = channel.ValuesPerKey();
    switch (channel.interpolation) {
        case AnimationInterpolation::Step:
            return values[a * perKey + i];
        case AnimationInterpolation::CubicSpline: {
            const std::size_t block = 3 * perKey;
            const float startValue = values[a * block + perKey + i];
            const float startOut = values[a * block + 2 * perKey + i];
            const float endIn = values[b * block + i];
            const float endValue = values[b * block + perKey + i];
            const float f2 = f * f;
            const float f3 = f2 * f;
            return (2.0f * f3 - 3.0f * f2 + 1.0f) * startValue + (f3 - 2.0f * f2 + f) * span * startOut +
                   (3.0f * f2 - 2.0f * f3) * endValue + (f3 - f2) * span * endIn;
        }
        case AnimationInterpolation::Linear:
            break;
    }
    return values[b * perKey + i] * f + values[a * perKey + i] * (1.0f - f);
}

glm::vec3 BlendVec3(const AnimationChannel& channel, uint32_t a, uint32_t b, float f, float span) {
    if (channel.interpolation == AnimationInterpolation::Linear) {
        // The common case written out (the same arithmetic as Blend): each key's three values read once.
        const float* first = channel.values.data() + std::size_t{a} * channel.stride;
        const float* second = channel.values.data() + std::size_t{b} * channel.stride;
        return {second[0] * f + first[0] * (1.0f - f), second[1] * f + first[1] * (1.0f - f),
                second[2] * f + first[2] * (1.0f - f)};
    }
    return {Blend(channel, a, b, f, span, 0), Blend(channel, a, b, f, span, 1), Blend(channel, a, b, f, span, 2)};
}

// Spherical interpolation along the shorter arc; nearly equal keys are blended linearly and the
// result is left unnormalised, as the matrix conversion expects.
glm::quat Slerp(const glm::quat& qa, glm::quat qb, float f) {
    float d = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    if (d < 0.0f) {
        qb = -qb;
        d = -d;
    }
    if (d > kSlerpThreshold) {
        return qa * (1.0f - f) + qb * f;
    }
    const float theta = std::acos(d);
    return (qa * std::sin((1.0f - f) * theta) + qb * std::sin(f * theta)) * (1.0f / std::sin(theta));
}

[[noreturn]] void FailShortChannel(const AnimationChannel& channel) {
    ExitMsg(__FILE__, __LINE__, "Animation channel of node {} has {} values for {} keys of {}", channel.node,
            channel.values.size(), channel.times.size(), channel.ValuesPerKey());
}

}  // namespace

uint32_t AnimationChannel::ValuesPerKey() const noexcept {
    if (path != AnimationPath::Weights) {
        return stride;
    }
    const std::size_t parts = interpolation == AnimationInterpolation::CubicSpline ? 3 : 1;
    return times.empty() ? 0 : static_cast<uint32_t>(values.size() / times.size() / parts);
}

std::size_t AnimationChannel::KeyBlock() const noexcept {
    return std::size_t{ValuesPerKey()} * (interpolation == AnimationInterpolation::CubicSpline ? 3 : 1);
}

std::pair<uint32_t, uint32_t> AnimationChannel::FindKeyframes(float time) const {
    if (times.empty()) {
        ExitMsg(__FILE__, __LINE__, "Animate got invalid time point data");
    }
    if (!(time >= times.front())) {
        return {0, 0};
    }
    const auto last = static_cast<uint32_t>(times.size() - 1);
    if (time > times.back()) {
        return {last, last};
    }
    // The first key not below the time: equal to it, or the upper end of the bracket.
    const auto found = std::lower_bound(times.begin(), times.end(), time);
    if (found == times.end()) {
        ExitMsg(__FILE__, __LINE__, "Animate got invalid time point data");
    }
    const auto key = static_cast<uint32_t>(found - times.begin());
    if (*found == time) {
        return {key, key};
    }
    if (key == 0) {
        ExitMsg(__FILE__, __LINE__, "Animate got invalid time point data");
    }
    return {key - 1, key};
}

void AnimationChannel::Animate(float time, AnimationResult& result) const {
    const auto [a, b] = FindKeyframes(time);
    const float span = times[b] - times[a];
    const float f = span == 0.0f ? 0.0f : (time - times[a]) / span;
    const uint32_t perKey = ValuesPerKey();
    // Every value the blend reads lies in the blocks of keys a and b, and b is the later one.
    const bool complete = values.size() >= (static_cast<std::size_t>(b) + 1) * KeyBlock();
    switch (path) {
        case AnimationPath::Translation:
        case AnimationPath::Scale: {
            if (perKey < 3 || !complete) {
                FailShortChannel(*this);
            }
            const glm::vec3 v = BlendVec3(*this, a, b, f, span);
            if (path == AnimationPath::Translation) {
                result.translation = v;
            } else {
                result.scale = v;
            }
            result.targeted |= AnimationResult::PathBit(path);
            return;
        }
        case AnimationPath::Rotation: {
            if (perKey < 4 || !complete) {
                FailShortChannel(*this);
            }
            glm::quat q;
            if (interpolation == AnimationInterpolation::Linear) {
                q = Slerp(QuaternionAt(values, static_cast<std::size_t>(a) * perKey),
                          QuaternionAt(values, static_cast<std::size_t>(b) * perKey), f);
            } else {
                q = glm::quat(Blend(*this, a, b, f, span, 3), Blend(*this, a, b, f, span, 0),
                              Blend(*this, a, b, f, span, 1), Blend(*this, a, b, f, span, 2));
                // The spline leaves the unit sphere between keys; a held key is used as stored.
                if (interpolation == AnimationInterpolation::CubicSpline && glm::dot(q, q) > 0.0f) {
                    q = glm::normalize(q);
                }
            }
            result.rotation = q;
            result.targeted |= AnimationResult::PathBit(path);
            return;
        }
        case AnimationPath::Weights: {
            if (!result.weights.empty() || result.Targets(AnimationPath::Weights)) {
                ExitMsg(__FILE__, __LINE__,
                        "AnimationResult.weights are not empty going into Animate call, what gives?");
            }
            if (!complete) {
                FailShortChannel(*this);
            }
            result.targeted |= AnimationResult::PathBit(path);
            result.weights.reserve(perKey);
            for (std::size_t i = 0; i < perKey; ++i) {
                result.weights.push_back(Blend(*this, a, b, f, span, i));
            }
            return;
        }
    }
    ExitMsg(__FILE__, __LINE__, "Unexpected animation path");
}

glm::mat4 AnimatedLocalMatrix(const NodePose& pose, const AnimationResult& result) {
    const glm::vec3 translation = result.Targets(AnimationPath::Translation) ? result.translation : pose.translation;
    const glm::quat rotation = result.Targets(AnimationPath::Rotation) ? result.rotation : pose.rotation;
    const glm::vec3 scale = result.Targets(AnimationPath::Scale) ? result.scale : pose.scale;
    glm::mat4 matrix = glm::mat4_cast(rotation);
    matrix[0] *= scale.x;
    matrix[1] *= scale.y;
    matrix[2] *= scale.z;
    matrix[3] = glm::vec4(translation, 1.0f);
    return matrix;
}

std::unique_ptr<AnimationChannel>& Animation::AddChannel() {
    return channels.emplace_back(std::make_unique<AnimationChannel>());
}

AnimationResults Animation::Evaluate(float time) const {
    AnimationResults results;
    EvaluateInto(time, results);
    return results;
}

const AnimationResults& Animation::Update(float time) {
    EvaluateInto(time, updated_);
    return updated_;
}

void Animation::EvaluateInto(float time, AnimationResults& results) const {
    if (!enabled) {
        results.clear();
        return;
    }
    float length = 0.0f;
    for (const auto& channel : channels) {
        if (channel->times.empty()) {
            ExitMsg(__FILE__, __LINE__, "Animation {} has a channel without keys", name);
        }
        length = std::max(length, channel->times.back());
    }
    const float local = std::fmod(time, length);
    // Results of an earlier call start again from the identity, keeping their entries and weight
    // storage; a map sized once is not sized again (that may rehash it).
    for (auto& [node, result] : results) {
        result.Restart();
    }
    if (results.empty()) {
        results.reserve(channels.size());
    }
    // Channels of one node usually follow each other: look its result up once for the run. Map
    // entries keep their address when the map grows.
    AnimationResult* result = nullptr;
    int32_t resultNode = 0;
    for (const auto& channel : channels) {
        if (result == nullptr || channel->node != resultNode) {
            resultNode = channel->node;
            result = &results[resultNode];
        }
        channel->Animate(local, *result);
    }
}

void Animation::DisableIfStatic() {
    for (const auto& channel : channels) {
        if (channel->times.size() != 2) {
            return;
        }
        if (channel->interpolation == AnimationInterpolation::CubicSpline) {
            // Equal values still move between the keys unless every tangent is zero.
            const std::size_t perKey = channel->ValuesPerKey();
            const std::vector<float>& v = channel->values;
            if (perKey == 0 || v.size() != 6 * perKey) {
                return;
            }
            for (std::size_t i = 0; i < perKey; ++i) {
                if (v[perKey + i] != v[4 * perKey + i] || v[i] != 0.0f || v[2 * perKey + i] != 0.0f ||
                    v[3 * perKey + i] != 0.0f || v[5 * perKey + i] != 0.0f) {
                    return;
                }
            }
            continue;
        }
        for (std::size_t i = 0; i < channel->stride; ++i) {
            // A channel too short to hold both keys cannot be compared; it is not called static.
            if (channel->stride + i >= channel->values.size() ||
                channel->values[channel->stride + i] != channel->values[i]) {
                return;
            }
        }
    }
    LogVerbose("Disabling animation {} because it is static", name);
    enabled = false;
}
