// Animation of an FBX file: each animation stack becomes one engine animation whose channels sample
// every node's whole local transform at the union of the key times of its three transform curves.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <set>

#include "fbxdoc/animation.h"
#include "fbxdoc/scene.h"
#include "objects3d/animation.h"
#include "objects3d/fbx/fbx_helpers.h"
#include "objects3d/fbx/fbx_loader.h"
#include "objects3d/model_data.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

namespace fbx {

namespace {

// A unit vector at right angles to `v` (itself a unit vector).
glm::vec3 AnyPerpendicular(const glm::vec3& v) {
    // The helper axis is X unless `v` lies close to it, then Y. Either way the cross product keeps
    // a length of at least about 0.43, so the normalisation never divides by something near zero.
    const glm::vec3 other = std::fabs(v.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::cross(v, other));
}

}  // namespace

// Merges the keys of the x, y and z curves into one ascending list in seconds. The set drops times
// that occur on more than one curve, and a missing node or curve simply adds nothing.
std::vector<double> CurveNodeKeyTimes(const fbxdoc::AnimationCurveNode* curveNode) {
    std::set<double> times;
    if (curveNode == nullptr) return {};
    for (int32_t i = 0; i < 3; ++i) {
        const fbxdoc::AnimationCurve* curve = curveNode->getCurve(i);
        if (curve == nullptr) continue;
        const int32_t count = curve->getKeyCount();
        const int64_t* keys = curve->getKeyTime();
        // A curve with no keys may have a null key array; a negative count or keys without an
        // array is fatal.
        if (count < 0 || (count > 0 && keys == nullptr)) ExitMsg(__FILE__, __LINE__, "Invalid FBX curve data");
        // FBX counts 46186158000 ticks to the second, so a key at 23093079000 lands at 0.5.
        for (int32_t k = 0; k < count; ++k) times.insert(static_cast<double>(keys[k]) * (1.0 / 46186158000.0));
    }
    return {times.begin(), times.end()};
}

// Splits a matrix into scale, rotation and translation, and fails only when an element is not
// finite. Collapsed or parallel axes still give a valid rotation, because the missing directions
// are filled in. On failure the outputs are left untouched.
bool DecomposeKey(const glm::mat4& matrix, glm::vec3& scale, glm::quat& rotation, glm::vec3& translation) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(matrix[c][r])) return false;
        }
    }
    translation = glm::vec3(matrix[3]);
    glm::vec3 axes[3] = {glm::vec3(matrix[0]), glm::vec3(matrix[1]), glm::vec3(matrix[2])};
    // Gram-Schmidt over the axes that have a length; the skew between them is dropped.
    constexpr float kTiny = 1e-12f;
    bool present[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < i; ++j) {
            // Takes out the part that lies along an earlier axis: with columns (2, 0, 0) and (3,
            // 4, 0) the second becomes (0, 4, 0), then (0, 1, 0).
            if (present[j]) axes[i] -= glm::dot(axes[i], axes[j]) * axes[j];
        }
        // The scale is the length of the original column, not of what is left after the
        // subtraction, so (3, 4, 0) above keeps scale 5.
        const float length = glm::length(glm::vec3(matrix[i]));
        scale[i] = length;
        const float remaining = glm::length(axes[i]);
        // The remainder is judged relative to the column's own length, so a tiny but independent
        // axis still counts, while one parallel to an earlier axis does not. The parallel one
        // keeps its scale and loses only its direction.
        present[i] = length > kTiny && remaining > kTiny * length;
        if (present[i]) {
            axes[i] /= remaining;
            ++count;
        } else {
            scale[i] = length > kTiny ? length : 0.0f;
        }
    }
    // Axes without a direction of their own are completed into a right-handed frame.
    if (count == 0) {
        axes[0] = {1, 0, 0}, axes[1] = {0, 1, 0}, axes[2] = {0, 0, 1};
    } else if (count == 1) {
        const int k = present[0] ? 0 : present[1] ? 1 : 2;
        // The turn about the one remaining axis is an arbitrary choice here. Going round in cyclic
        // order (k, k + 1, k + 2) makes the frame right-handed whichever axis survived.
        axes[(k + 1) % 3] = AnyPerpendicular(axes[k]);
        axes[(k + 2) % 3] = glm::cross(axes[k], axes[(k + 1) % 3]);
    } else if (count == 2) {
        const int missing = !present[0] ? 0 : !present[1] ? 1 : 2;
        // Cyclic order again: a missing Y is Z x X, which is +Y and not -Y.
        axes[missing] = glm::cross(axes[(missing + 1) % 3], axes[(missing + 2) % 3]);
    }
    glm::mat3 basis(axes[0], axes[1], axes[2]);
    if (glm::determinant(basis) < 0.0f) {
        // A mirrored frame: the mirror goes into the scale so the rotation stays proper.
        scale = -scale;
        // Negating all three axes flips the sign of a 3x3 determinant, and the negated scale
        // cancels it in the product. diag(-2, 2, 2) becomes scale (-2, -2, -2) with a half turn
        // about X.
        basis = -basis;
    }
    rotation = glm::normalize(glm::quat_cast(basis));
    return true;
}

// Nodes are found through _nodeIndices, so it must be filled before this runs; a node that is not
// in it gets no channels.
void FBX_Loader::ImportAnimations(const fbxdoc::IScene& scene, ModelData& model) {
    const int32_t stacks = scene.getAnimationStackCount();
    if (stacks < 1) {
        LogVerbose("  [fbx] [anim] No animation stacks found");
        return;
    }
    for (int32_t s = 0; s < stacks; ++s) {
        const fbxdoc::AnimationStack* stack = scene.getAnimationStack(s);
        if (stack == nullptr) ExitMsg(__FILE__, __LINE__, "Null AnimationStack");
        // Only the first layer of a stack is read. A stack without one is skipped before
        // AddAnimation, so it leaves no empty animation in the model.
        const fbxdoc::AnimationLayer* layer = stack->getLayer(0);
        if (layer == nullptr) {
            LogVerbose("  [fbx] [anim] Stack {} has no layers", stack->name);
            continue;
        }
        Animation& animation = *model.AddAnimation();
        animation.name = EngineName(*stack);
        // Nodes in store order, so the channels come out the same on every run.
        std::vector<std::pair<uint32_t, const fbxdoc::Object*>> nodes;
        nodes.reserve(_nodeIndices.size());
        for (const auto& [object, index] : _nodeIndices) nodes.emplace_back(index, object);
        std::sort(nodes.begin(), nodes.end());
        for (const auto& [index, object] : nodes) {
            const fbxdoc::AnimationCurveNode* t = layer->getCurveNode(*object, "Lcl Translation");
            const fbxdoc::AnimationCurveNode* r = layer->getCurveNode(*object, "Lcl Rotation");
            const fbxdoc::AnimationCurveNode* sc = layer->getCurveNode(*object, "Lcl Scaling");
            // With translation keyed at 0 and 1 and rotation at 0.5, all three channels get keys
            // at 0, 0.5 and 1. They need common times because each key is split from one combined
            // matrix.
            std::set<double> keyTimes;
            for (const fbxdoc::AnimationCurveNode* node : {t, r, sc}) {
                for (const double time : CurveNodeKeyTimes(node)) keyTimes.insert(time);
            }
            if (keyTimes.empty()) continue;
            AnimationChannel translation, rotation, scale;
            for (const double time : keyTimes) {
                // Times a few FBX units apart fall on one float: the first of them stands for all.
                if (!translation.times.empty() && static_cast<float>(time) == translation.times.back()) continue;
                // Curves are sampled at the double time, before it is narrowed to float. A
                // component without a curve node uses the object's static value at every key.
                const fbxdoc::DVec3 tv = t ? t->getNodeLocalTransform(time) : object->getLocalTranslation();
                const fbxdoc::DVec3 rv = r ? r->getNodeLocalTransform(time) : object->getLocalRotation();
                const fbxdoc::DVec3 sv = sc ? sc->getNodeLocalTransform(time) : object->getLocalScaling();
                glm::vec3 keyScale, keyTranslation;
                glm::quat keyRotation;
                if (!DecomposeKey(EngineLocal(*object, tv, rv, sv), keyScale, keyRotation, keyTranslation)) {
                    ExitMsg(__FILE__, __LINE__, "{}: glm::decompose failed", "fbx::FBX_Loader::ImportAnimations");
                }
                // A key that scales an axis to zero keeps the rotation it would have at full size.
                if (sv.x == 0.0 || sv.y == 0.0 || sv.z == 0.0) {
                    // A scale of (0, 2, 1) is replaced by (1, 2, 1), which gives the flattened
                    // axis a direction again. Only the rotation of this second split is kept; the
                    // zero stays in keyScale from the first.
                    const fbxdoc::DVec3 full{sv.x == 0.0 ? 1.0 : sv.x, sv.y == 0.0 ? 1.0 : sv.y, sv.z == 0.0 ? 1.0 : sv.z};
                    glm::vec3 unusedScale, unusedTranslation;
                    DecomposeKey(EngineLocal(*object, tv, rv, full), unusedScale, keyRotation, unusedTranslation);
                }
                const auto seconds = static_cast<float>(time);
                // Each key adds one time to all three channels and one value group to each, so
                // values.size() stays times.size() times the stride: 3, or 4 for rotation.
                for (AnimationChannel* channel : {&translation, &rotation, &scale}) channel->times.push_back(seconds);
                translation.values.insert(translation.values.end(), {keyTranslation.x, keyTranslation.y, keyTranslation.z});
                // Quaternions are stored in x, y, z, w order.
                rotation.values.insert(rotation.values.end(), {keyRotation.x, keyRotation.y, keyRotation.z, keyRotation.w});
                scale.values.insert(scale.values.end(), {keyScale.x, keyScale.y, keyScale.z});
            }
            const std::pair<AnimationChannel*, AnimationPath> paths[] = {
                {&translation, AnimationPath::Translation},
                {&rotation, AnimationPath::Rotation},
                {&scale, AnimationPath::Scale},
            };
            for (const auto& [channel, path] : paths) {
                // The target fields are set before the channel is moved into the animation, as the
                // local is not usable for its data afterwards.
                channel->node = static_cast<int32_t>(index);
                channel->path = path;
                channel->stride = path == AnimationPath::Rotation ? 4 : 3;
                *animation.AddChannel() = std::move(*channel);
            }
        }
        // Runs once the channels of all nodes are in, and ahead of the first evaluation, so
        // Evaluate works on channels that CheckAnimation has already gone through.
        model.CheckAnimation(animation);
        animation.Evaluate(0.0f);
        LogVerbose("  [fbx] [anim] Animation '{}' has {} channel(s)", animation.name, animation.channels.size());
    }
}

}  // namespace fbx
