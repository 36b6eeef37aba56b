/*
 * Builds small FBX documents, mostly as text and one as binary, loads them and checks key times,
 * interpolation, clamping, defaults and the lookup of layers and curve nodes. curve writes the
 * text of one curve, animatedDocument puts such curves into a fixed stack, layer, curve node and
 * model, and translationNode finds that curve node again in the loaded scene. The tests keep the
 * ScenePtr alive for as long as they use pointers obtained from it.
 */
#include "fbxdoc/animation.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;

// FBX time units in one second. The value does not fit in 32 bits, so key times need int64_t.
constexpr int64_t second = 46186158000;

// The array count is written as *1 however many values follow. The number of keys comes from the
// comma-separated list: "0,10" loads as two.
std::string curve(int id, const std::string& times, const std::string& values) {
    return "\tAnimationCurve: " + std::to_string(id) + ", \"AnimCurve::\", \"\" {\n\t\tKeyTime: *1 {\n\t\t\ta: " +
           times + "\n\t\t}\n\t\tKeyValueFloat: *1 {\n\t\t\ta: " + values + "\n\t\t}\n\t}\n";
}

// A stack (1) with one layer (2), a curve node (3) on node 4's translation with defaults 7, 8, 9,
// and the given curves connected to it.
std::string animatedDocument(const std::string& curves, const std::string& curve_links) {
    const std::string objects =
        "\tAnimationStack: 1, \"AnimStack::take\", \"\" {\n\t}\n"
        "\tAnimationLayer: 2, \"AnimLayer::base\", \"\" {\n\t}\n"
        "\tAnimationCurveNode: 3, \"AnimCurveNode::T\", \"\" {\n\t\tProperties70:  {\n"
        "\t\t\tP: \"d|X\", \"Number\", \"\", \"A\",7\n"
        "\t\t\tP: \"d|Y\", \"Number\", \"\", \"A\",8\n"
        "\t\t\tP: \"d|Z\", \"Number\", \"\", \"A\",9\n\t\t}\n\t}\n"
        "\tModel: 4, \"Model::n\", \"Null\" {\n\t}\n" +
        curves;
    // A connection names the child first and the parent second, with 0 as the root. "OO" joins two
    // objects, while "OP" joins an object to a named property of its parent, which is how curve
    // node 3 comes to drive the translation of model 4.
    return asciiDocument(objects, "\tC: \"OO\",4,0\n\tC: \"OO\",2,1\n\tC: \"OO\",3,2\n"
                             "\tC: \"OP\",3,4, \"Lcl Translation\"\n" +
                                 curve_links);
}

// Returns null if the stack has no layer. The stack and object 4 must exist, because both are used
// without a check.
const fbxdoc::AnimationCurveNode* translationNode(const fbxdoc::Scene& scene) {
    const fbxdoc::AnimationLayer* layer = scene.getAnimationStack(0)->getLayer(0);
    return layer ? layer->getCurveNode(*scene.object_map.find(4)->object, "Lcl Translation") : nullptr;
}

TEST(Animation, TimeUnits) {
    EXPECT_EQ(fbxdoc::secondsToFbxTime(1.0), second);
    EXPECT_EQ(fbxdoc::secondsToFbxTime(0.25), 11546539500);
    // Converting an out-of-range double to an integer is undefined in C++, so huge times have to
    // end at the limits of int64_t, and NaN at 0.
    EXPECT_EQ(fbxdoc::secondsToFbxTime(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(fbxdoc::secondsToFbxTime(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(fbxdoc::secondsToFbxTime(std::nan("")), 0);
}

TEST(Animation, CurvesInterpolateAndClamp) {
    // X runs from 0 to 10 over one second, Y has two keys at time 0 followed by one at a second,
    // and Z has a single key.
    const std::string curves = curve(10, "0," + std::to_string(second), "0,10") +
                               curve(11, "0,0," + std::to_string(second), "1,3,5") +
                               curve(12, std::to_string(second), "4");
    const ScenePtr scene = load(animatedDocument(curves, "\tC: \"OP\",10,3, \"d|X\"\n\tC: \"OP\",11,3, \"d|Y\"\n"
                                                         "\tC: \"OP\",12,3, \"d|Z\"\n"));
    ASSERT_TRUE(scene);
    const fbxdoc::AnimationCurveNode* node = translationNode(*scene);
    ASSERT_TRUE(node);
    // At 0.5 s X is halfway, at 5, and Y is halfway from 3 to 5, at 4: of the two keys at time 0
    // the later one counts, also for times before it. Outside the keys the nearest end value
    // holds, even for times far beyond the range of int64_t, and the single key of Z gives 4
    // everywhere.
    const struct {
        double seconds;
        double x, y, z;
    } table[] = {
        {0.5, 5, 4, 4},  {-1, 0, 3, 4},  {2, 10, 5, 4},   {1, 10, 5, 4},
        {0, 0, 3, 4},    {1e30, 10, 5, 4}, {-1e30, 0, 3, 4},
    };
    for (const auto& row : table) {
        const fbxdoc::DVec3 v = node->getNodeLocalTransform(row.seconds);
        EXPECT_FLOAT_EQ(static_cast<float>(v.x), static_cast<float>(row.x)) << row.seconds;
        EXPECT_FLOAT_EQ(static_cast<float>(v.y), static_cast<float>(row.y)) << row.seconds;
        EXPECT_FLOAT_EQ(static_cast<float>(v.z), static_cast<float>(row.z)) << row.seconds;
    }
    EXPECT_EQ(node->getCurve(0)->getKeyCount(), 2);
    EXPECT_EQ(node->getCurve(0)->getKeyTime()[1], second);
    EXPECT_EQ(node->getBone(), scene->object_map.find(4)->object);
    // Lookup by bone and property and lookup by index lead to the same node object.
    EXPECT_EQ(translationNode(*scene), scene->getAnimationStack(0)->getLayer(0)->getCurveNode(0));
}

TEST(Animation, MissingCurvesAndKeysGiveTheDefaults) {
    const std::string curves = curve(10, "0,100", "1,2") +
                               "\tAnimationCurve: 11, \"AnimCurve::\", \"\" {\n\t}\n";
    // Nothing is linked to X, so it keeps the node's default 7, while Y's default 8 gives way to
    // the key value 1 at time 0.
    const ScenePtr scene = load(animatedDocument(curves, "\tC: \"OP\",10,3, \"d|Y\"\n\tC: \"OP\",11,3, \"d|Z\"\n"));
    ASSERT_TRUE(scene);
    const fbxdoc::DVec3 v = translationNode(*scene)->getNodeLocalTransform(0);
    EXPECT_EQ(v.x, 7.0);
    EXPECT_EQ(v.y, 1.0);
    EXPECT_EQ(v.z, 9.0);  // a curve without keys
}

TEST(Animation, MismatchedKeyArraysAreRefused) {
    // Three times against two values make the whole load fail, although the curve is not linked to
    // anything. The second document differs just in its key times, now two, which ties the refusal
    // to the mismatch.
    EXPECT_FALSE(load(animatedDocument(curve(10, "0,1,2", "1,2"), "")));
    EXPECT_TRUE(load(animatedDocument(curve(10, "0,1", "1,2"), "")));
}

TEST(Animation, LayersAndCurveNodeLookups) {
    const ScenePtr scene = load(animatedDocument("", ""));
    ASSERT_TRUE(scene);
    const fbxdoc::AnimationStack* stack = scene->getAnimationStack(0);
    ASSERT_TRUE(stack->getLayer(0));
    EXPECT_EQ(stack->getLayer(1), nullptr);
    const fbxdoc::AnimationLayer* layer = stack->getLayer(0);
    const fbxdoc::Object& node = *scene->object_map.find(4)->object;
    EXPECT_EQ(layer->getCurveNode(node, "Lcl Rotation"), nullptr);
    EXPECT_NE(layer->getCurveNode(node, "Lcl Translation"), nullptr);
    // The layer holds one curve node, so -1 and 1 are the nearest indices outside the list on
    // either side, and both give null.
    EXPECT_EQ(layer->getCurveNode(-1), nullptr);
    EXPECT_EQ(layer->getCurveNode(1), nullptr);
    EXPECT_EQ(str(layer->getCurveNode(0)->getBoneLinkProperty()), "Lcl Translation");
}

TEST(Animation, DefaultsOfOlderPropertyLists) {
    // "Properties60" entries carry their value at the fourth property.
    const std::string objects =
        "\tAnimationCurveNode: 3, \"AnimCurveNode::T\", \"\" {\n\t\tProperties60:  {\n"
        "\t\t\tProperty: \"d|X\", \"Number\", \"A\",2.5\n\t\t}\n\t}\n";
    const ScenePtr scene = load(asciiDocument(objects, ""));
    ASSERT_TRUE(scene);
    // The document has no connections, so the node is fetched by its id. The cast to the
    // implementation type, needed to reach defaults, is unchecked and relies on object 3 being a
    // curve node.
    const auto* node = static_cast<const fbxdoc::AnimationCurveNodeImpl*>(scene->object_map.find(3)->object);
    EXPECT_EQ(node->defaults[0], 2.5f);
}

TEST(Animation, BinaryCurves) {
    const ScenePtr scene = load(buildBinary(
        {Node{"Objects",
              {},
              {Node{"AnimationCurve",
                    {L(10), S(objectName("", "AnimCurve")), S("")},
                    {Node{"KeyTime", {arrayL({0, second, 2 * second}, 1)}, {}},
                     Node{"KeyValueFloat", {arrayF({0, 1, 4})}, {}}}}}}},
        7500));
    ASSERT_TRUE(scene);
    const auto* c = static_cast<const fbxdoc::AnimationCurveImpl*>(scene->object_map.find(10)->object);
    EXPECT_EQ(c->getKeyCount(), 3);
    // 1.5 s lies midway between the keys at 1 s and 2 s, so the value is 1 + (4 - 1) * 0.5 = 2.5.
    // The curve is evaluated directly, without a curve node or layer.
    EXPECT_FLOAT_EQ(c->evaluate(fbxdoc::secondsToFbxTime(1.5), -1), 2.5f);
}

}  // namespace
