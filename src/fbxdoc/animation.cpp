/*
 * Evaluates keyed animation: seconds become integer FBX units, each of a curve node's three
 * channels is taken from its curve or its default, and the results form one vector. Above that sit
 * lookups: a stack finds layers by walking the scene's connections, and a layer searches its array
 * of curve nodes. parseAnimationCurve fills the key arrays and rejects unequal lengths, which
 * evaluate relies on when it uses one index for both.
 */
#include "fbxdoc/animation.h"

#include <cmath>

#include "fbxdoc/page_allocator.h"
#include "fbxdoc/property_values.h"
#include "fbxdoc/scene.h"

namespace fbxdoc {

int64_t secondsToFbxTime(double seconds) noexcept {
    const double units = seconds * static_cast<double>(time_units_per_second);
    // Casting NaN or an out-of-range double to an integer is undefined, so these cases are handled
    // before the cast.
    if (std::isnan(units)) {
        return 0;
    }
    // As a double this literal is 2^63, one above INT64_MAX, so the comparison must include
    // equality.
    if (units >= 9223372036854775807.0) {
        return INT64_MAX;
    }
    if (units <= -9223372036854775808.0) {
        return INT64_MIN;
    }
    // Truncates towards zero; half a second gives 23093079000.
    return static_cast<int64_t>(units);
}

// The index counts only the layers connected to this stack, in connection order. An unreadable
// stack id, a negative index or one past the last layer gives null.
AnimationLayer* AnimationStackImpl::getLayer(int32_t index) const {
    uint64_t stack_id = 0;
    if (!scene->readObjectId(element->first_property, stack_id)) {
        return nullptr;
    }
    int32_t found = 0;
    for (const Connection& c : scene->connections) {
        if (c.to != stack_id || c.from == 0) {
            continue;
        }
        const ObjectEntry* entry = scene->object_map.find(c.from);
        if (entry && entry->object && entry->object->getType() == Type::ANIMATION_LAYER) {
            if (found == index) {
                return static_cast<AnimationLayer*>(entry->object);
            }
            ++found;
        }
    }
    return nullptr;
}

// Returns the first match. The bone is compared by address, so an equal but separate object does
// not match, and a node with an empty link property is passed over.
const AnimationCurveNode* AnimationLayerImpl::getCurveNode(const Object& bone, const char* property) const {
    for (const AnimationCurveNodeImpl* node : curve_nodes) {
        if (node->bone == &bone && !node->bone_link_property.empty() && node->bone_link_property == property) {
            return node;
        }
    }
    return nullptr;
}

const AnimationCurveNode* AnimationLayerImpl::getCurveNode(int32_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= curve_nodes.count) {
        return nullptr;
    }
    return curve_nodes[static_cast<uint64_t>(index)];
}

AnimationCurveNodeImpl::AnimationCurveNodeImpl(Scene& owner, Element& source) : AnimationCurveNode(owner, source) {
    static constexpr const char* channels[3] = {"d|X", "d|Y", "d|Z"};
    // A channel whose property is absent keeps the 0 of its initialiser.
    for (int i = 0; i < 3; ++i) {
        // The value position of the list the entry is in (fifth property in "Properties70", fourth in
        // "Properties60").
        if (const Property* value = findPropertyValue(channels[i])) {
            defaults[i] = value->value.toFloat();
        }
    }
}

float AnimationCurveImpl::evaluate(int64_t time, float fallback) const noexcept {
    const uint64_t n = times.count;
    if (n == 0) {
        return fallback;
    }
    // After both clamps time is no later than the last key, so with two or more keys the loop
    // below always returns.
    if (time < times[0]) {
        time = times[0];
    }
    if (time > times[n - 1]) {
        time = times[n - 1];
    }
    for (uint64_t k = 1; k < n; ++k) {
        if (times[k] >= time) {
            // Two keys at one time: the later key holds from that time on.
            if (times[k] <= times[k - 1]) {
                return values[k];
            }
            // Converted to double before subtracting, because the int64 difference of two distant
            // keys could overflow. Keys at 0 and 100 with values 2 and 4 give, at time 25, f =
            // 0.25 and the result 2.5.
            const double span = static_cast<double>(times[k]) - static_cast<double>(times[k - 1]);
            const auto f = static_cast<float>((static_cast<double>(time) - static_cast<double>(times[k - 1])) / span);
            return (1 - f) * values[k - 1] + f * values[k];
        }
    }
    // Reached only with a single key, whose value holds at every time.
    return values[0];
}

// The default serves both a missing curve and, as the fallback, a curve without keys. The channel
// is not checked and must be 0 to 2.
float AnimationCurveNodeImpl::evalChannel(int channel, int64_t time) const noexcept {
    const AnimationCurveImpl* curve = curves[channel].curve;
    return curve ? curve->evaluate(time, defaults[channel]) : defaults[channel];
}

DVec3 AnimationCurveNodeImpl::getNodeLocalTransform(double time) const {
    const int64_t units = secondsToFbxTime(time);
    return {evalChannel(0, units), evalChannel(1, units), evalChannel(2, units)};
}

AnimationCurveImpl* parseAnimationCurve(Scene& scene, Element& element, PageAllocator& allocator) {
    AnimationCurveImpl* curve = allocator.allocate<AnimationCurveImpl>(scene, element);
    const Element* times = element.findChild("KeyTime");
    if (times && times->first_property && !parseArray(*times->first_property, curve->times)) {
        return nullptr;
    }
    const Element* values = element.findChild("KeyValueFloat");
    if (values && values->first_property && !parseArray(*values->first_property, curve->values)) {
        return nullptr;
    }
    // A curve with neither child has two empty arrays, which counts as equal: it is kept and
    // evaluates to the fallback.
    return curve->times.count == curve->values.count ? curve : nullptr;
}

}  // namespace fbxdoc
