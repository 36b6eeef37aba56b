// Animation: stacks, layers, curve nodes (one vector property of one node) and curves of timed float
// keys, evaluated at a time in seconds.
//
// FBX times are signed 64-bit counts of 46186158000 units per second. A curve node's channel is the
// linear interpolation of its curve, clamped to the first and last key, or the node's default value
// ("d|X", "d|Y", "d|Z") when it has no curve or the curve has no keys.
#pragma once

#include <cstdint>

#include "fbxdoc/array.h"
#include "fbxdoc/data_span.h"
#include "fbxdoc/object.h"
#include "fbxdoc/vec_types.h"

namespace fbxdoc {

class PageAllocator;
struct Connection;
class AnimationLayer;
class AnimationCurveNode;

// Seconds as FBX time units, saturated at the int64 range (NaN gives 0).
int64_t secondsToFbxTime(double seconds) noexcept;

class AnimationStack : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::ANIMATION_STACK; }
    virtual AnimationLayer* getLayer(int32_t index) const = 0;
};

class AnimationStackImpl final : public AnimationStack {
public:
    using AnimationStack::AnimationStack;
    AnimationLayer* getLayer(int32_t index) const override;
};

class AnimationCurve : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::ANIMATION_CURVE; }
    virtual int32_t getKeyCount() const = 0;
    virtual const int64_t* getKeyTime() const = 0;
    virtual const float* getKeyValue() const = 0;
};

class AnimationCurveImpl final : public AnimationCurve {
public:
    Array<int64_t> times;
    Array<float> values;

    using AnimationCurve::AnimationCurve;
    int32_t getKeyCount() const override { return static_cast<int32_t>(times.count); }
    const int64_t* getKeyTime() const override { return times.data; }
    const float* getKeyValue() const override { return values.data; }

    // The curve at `time` (FBX units); `fallback` when it has no keys.
    float evaluate(int64_t time, float fallback) const noexcept;
};

class AnimationCurveNode : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::ANIMATION_CURVE_NODE; }
    virtual DataSpan getBoneLinkProperty() const = 0;
    virtual const AnimationCurve* getCurve(int32_t index) const = 0;
    virtual DVec3 getNodeLocalTransform(double time) const = 0;
    virtual const Object* getBone() const = 0;
};

class AnimationCurveNodeImpl final : public AnimationCurveNode {
public:
    struct CurveSlot {
        const AnimationCurveImpl* curve = nullptr;
        const Connection* connection = nullptr;
    };

    CurveSlot curves[3];
    Object* bone = nullptr;
    DataSpan bone_link_property;
    float defaults[3] = {0, 0, 0};

    AnimationCurveNodeImpl(Scene& owner, Element& source);
    DataSpan getBoneLinkProperty() const override { return bone_link_property; }
    const AnimationCurve* getCurve(int32_t index) const override { return curves[index].curve; }
    DVec3 getNodeLocalTransform(double time) const override;
    const Object* getBone() const override { return bone; }

    float evalChannel(int channel, int64_t time) const noexcept;
};

class AnimationLayer : public Object {
public:
    using Object::Object;
    Type getType() const override { return Type::ANIMATION_LAYER; }
    virtual const AnimationCurveNode* getCurveNode(const Object& bone, const char* property) const = 0;
    virtual const AnimationCurveNode* getCurveNode(int32_t index) const = 0;
};

class AnimationLayerImpl final : public AnimationLayer {
public:
    Array<AnimationCurveNodeImpl*> curve_nodes;

    using AnimationLayer::AnimationLayer;
    const AnimationCurveNode* getCurveNode(const Object& bone, const char* property) const override;
    const AnimationCurveNode* getCurveNode(int32_t index) const override;
};

AnimationCurveImpl* parseAnimationCurve(Scene& scene, Element& element, PageAllocator& allocator);

}  // namespace fbxdoc
