// Keyframe animation: looping, key search, interpolation per path, the local matrix drawn, the static
// check and the refusal of channels that cannot be sampled.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "objects3d/model_data.h"
#include "support/fatal_exit.h"

namespace {

// Builds small animations in memory with AddChannel, samples them through Evaluate or Update, and
// compares the results with values worked out by hand. Results are keyed by node index, so
// channels that target the same node meet in one entry, and AnimatedLocalMatrix turns that entry
// and the node's own pose into a matrix. CheckAnimation judges the same channels against a model's
// nodes without sampling them. Both it and the sampler end the process with exit code 1 on a bad
// channel, so the refusals are tested as death tests. Each test builds its own animations and
// shares no mutable state with the others.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Derives the stride from the path: 4 floats for a rotation, 3 for the others, and 0 for weights,
// whose count per key follows from the number of values. Interpolation is left at its default. The
// returned reference lets a caller change the stride or interpolation, and the callers here do so
// before they add another channel.
AnimationChannel& AddChannel(Animation& animation, int32_t node, AnimationPath path, std::vector<float> times,
                             std::vector<float> values) {
    AnimationChannel& channel = *animation.AddChannel();
    channel.node = node;
    channel.path = path;
    channel.stride = path == AnimationPath::Rotation ? 4 : (path == AnimationPath::Weights ? 0 : 3);
    channel.times = std::move(times);
    channel.values = std::move(values);
    return channel;
}

// The local matrix the world draws a node at rest (no pose of its own) with.
glm::mat4 LocalMatrix(const AnimationResult& result) { return AnimatedLocalMatrix(NodePose{}, result); }

// Reads the fourth column of the column-major matrix, which rotation and scale leave alone when
// the order is translation, rotation, scale. The lookup with at() throws if the node has no entry,
// so a missing result fails the test.
glm::vec3 TranslationOf(const AnimationResults& results, int32_t node) {
    return glm::vec3(LocalMatrix(results.at(node))[3]);
}

void ExpectMatrixNear(const glm::mat4& actual, const glm::mat4& expected) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            EXPECT_NEAR(actual[column][row], expected[column][row], 1e-5f) << column << "," << row;
        }
    }
}

TEST(AnimationTest, TimeWrapsAroundTheLongestChannelAndShortChannelsHoldTheirLastKey) {
    Animation animation;
    AddChannel(animation, 1, AnimationPath::Translation, {0, 2}, {0, 0, 0, 2, 0, 0});
    AddChannel(animation, 2, AnimationPath::Translation, {0, 3}, {0, 0, 0, 3, 0, 0});
    // The longest channel ends at 3, so 3.5 wraps to 0.5 for both nodes, and since x equals the
    // time in each channel both give 0.5. Wrapping node 1 by its own length of 2 would give 1.5
    // instead.
    const AnimationResults wrapped = animation.Evaluate(3.5f);
    EXPECT_EQ(wrapped.size(), 2u);
    EXPECT_FLOAT_EQ(TranslationOf(wrapped, 1).x, 0.5f);
    EXPECT_FLOAT_EQ(TranslationOf(wrapped, 2).x, 0.5f);
    // 2.5 is inside the loop but past node 1's last key at 2, so that node stays at x = 2 while
    // node 2 still moves.
    const AnimationResults late = animation.Evaluate(2.5f);
    EXPECT_FLOAT_EQ(TranslationOf(late, 1).x, 2.0f);
    EXPECT_FLOAT_EQ(TranslationOf(late, 2).x, 2.5f);
}

TEST(AnimationTest, NegativeTimeStaysNegativeAndSamplesTheFirstKey) {
    Animation animation;
    AddChannel(animation, 0, AnimationPath::Translation, {0, 3}, {7, 0, 0, 10, 0, 0});
    AddChannel(animation, 1, AnimationPath::Translation, {-1, 1}, {0, 0, 0, 2, 0, 0});
    const AnimationResults results = animation.Evaluate(-3.5f);  // fmod gives -0.5
    // Node 0 has no key before 0, so -0.5 is clamped to its first key, x = 7. Node 1 has keys at
    // -1 and 1, so -0.5 lies a quarter of the way between them: 0.25 * 2 = 0.5.
    EXPECT_FLOAT_EQ(TranslationOf(results, 0).x, 7.0f);
    EXPECT_FLOAT_EQ(TranslationOf(results, 1).x, 0.5f);
}

TEST(AnimationTest, KeysAllAtZeroAlwaysGiveTheFirstKey) {
    Animation animation;
    // The loop length is 0 here, and fmod by zero gives NaN for every time. The key search answers
    // NaN with the first key, so x is 4, and the second key at the same time is not reached.
    AddChannel(animation, 0, AnimationPath::Translation, {0, 0}, {4, 0, 0, 9, 0, 0});
    for (const float time : {0.0f, 1.0f, -2.0f}) {
        EXPECT_FLOAT_EQ(TranslationOf(animation.Evaluate(time), 0).x, 4.0f) << time;
    }
}

TEST(AnimationTest, FindKeyframesBracketsATime) {
    AnimationChannel channel;
    // The repeated time 2 is the delicate part. A time of exactly 2 gives the first of the two
    // keys, (1, 1), while 3 starts from the second, (2, 3), so the bracket around a time never has
    // zero length to divide by.
    channel.times = {1, 2, 2, 4};
    const struct {
        float time;
        uint32_t first, second;
    } cases[] = {{0.5f, 0, 0}, {kNaN, 0, 0}, {1, 0, 0}, {1.5f, 0, 1}, {2, 1, 1}, {3, 2, 3}, {4, 3, 3}, {5, 3, 3}};
    for (const auto& c : cases) {
        // Two equal indices mean there is nothing to blend: the time is on a key, before the
        // first, after the last, or NaN.
        const auto [first, second] = channel.FindKeyframes(c.time);
        EXPECT_EQ(first, c.first) << c.time;
        EXPECT_EQ(second, c.second) << c.time;
    }
}

TEST(AnimationTest, ATimeOnAKeyGivesThatKey) {
    Animation animation;
    AddChannel(animation, 0, AnimationPath::Scale, {0, 1, 2}, {1, 1, 1, 3, 5, 7, 9, 9, 9});
    const glm::mat4 matrix = LocalMatrix(animation.Evaluate(1.0f).at(0));
    // Exact equality is meant: a time on a key takes that key's values without blending, so no
    // rounding can enter.
    EXPECT_EQ(matrix, glm::scale(glm::mat4(1.0f), glm::vec3(3, 5, 7)));
}

TEST(AnimationTest, RotationsTakeTheShorterArc) {
    // 270 degrees about y; its negation is -90 degrees, the shorter way.
    const float s = std::sin(glm::radians(135.0f));
    const float c = std::cos(glm::radians(135.0f));
    Animation animation;
    // Channel values list a quaternion as x, y, z, w, so {0, 0, 0, 1} is no turn.
    AddChannel(animation, 0, AnimationPath::Rotation, {0, 1}, {0, 0, 0, 1, 0, s, 0, c});
    // The dot product of the two keys is cos 135, about -0.71. A negative dot calls for negating
    // one key before the blend; without that, halfway would be +135 degrees instead of -45.
    ExpectMatrixNear(LocalMatrix(animation.Evaluate(0.5f).at(0)),
                     glm::rotate(glm::mat4(1.0f), glm::radians(-45.0f), glm::vec3(0, 1, 0)));
}

TEST(AnimationTest, RotationsInterpolateSphericallyAtConstantSpeed) {
    // 120 degrees about z between the keys.
    Animation animation;
    AddChannel(animation, 0, AnimationPath::Rotation, {0, 1},
               {0, 0, 0, 1, 0, 0, std::sin(glm::radians(60.0f)), std::cos(glm::radians(60.0f))});
    // A quarter of 120 degrees is 30. The time is deliberately not the midpoint, where a
    // normalised linear blend would agree with the spherical one; at 0.25 that blend gives about
    // 27.8 degrees and fails the tolerance.
    ExpectMatrixNear(LocalMatrix(animation.Evaluate(0.25f).at(0)),
                     glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(0, 0, 1)));
}

TEST(AnimationTest, NearlyEqualRotationKeysAreBlendedLinearlyWithoutNormalising) {
    // The second key is the first doubled: dot 2 lies above the threshold, so the blend at 0.5 is
    // 1.5 x (0, 0, 0.6, 0.8), converted as it stands.
    Animation animation;
    AddChannel(animation, 0, AnimationPath::Rotation, {0, 1}, {0, 0, 0.6f, 0.8f, 0, 0, 1.2f, 1.6f});
    const glm::mat4 matrix = LocalMatrix(animation.Evaluate(0.5f).at(0));
    const float z = 1.5f * 0.6f;
    const float w = 1.5f * 0.8f;
    // With z = 0.9 and w = 1.2 the two entries are -0.62 and 2.16. A normalised quaternion would
    // give 0.28 and 0.96, so the check tells the two apart.
    EXPECT_NEAR(matrix[0][0], 1.0f - 2.0f * z * z, 1e-5f);
    EXPECT_NEAR(matrix[0][1], 2.0f * z * w, 1e-5f);
}

TEST(AnimationTest, ChannelsOfANodeComposeAsTranslationRotationScaleInAnyListOrder) {
    const glm::mat4 identity(1.0f);
    const glm::mat4 s = glm::scale(identity, glm::vec3(2, 1, 1));
    const glm::mat4 r = glm::rotate(identity, glm::radians(90.0f), glm::vec3(0, 0, 1));
    const glm::mat4 t = glm::translate(identity, glm::vec3(1, 0, 0));
    const float h = std::sqrt(0.5f);
    Animation animation;
    AddChannel(animation, 3, AnimationPath::Scale, {0}, {2, 1, 1});
    AddChannel(animation, 3, AnimationPath::Rotation, {0}, {0, 0, h, h});
    AddChannel(animation, 3, AnimationPath::Translation, {0}, {1, 0, 0});
    const glm::mat4 matrix = LocalMatrix(animation.Evaluate(0.0f).at(3));
    ExpectMatrixNear(matrix, t * r * s);
    // Guards the check above against passing by accident. T * R * S leaves the origin at (1, 0,
    // 0), while the reverse order turns the translation to (0, 1, 0), about 1.41 away.
    EXPECT_GT(glm::length(glm::vec3(matrix[3] - (s * r * t)[3])), 0.5f);
}

TEST(AnimationTest, AWeightsChannelGivesValuesOverKeysWeightsPerKey) {
    Animation animation;
    // Six values over two keys make three weights per key, as the channel's stride of 0 says
    // nothing about the count. At 0.5 each weight is the mean of its two keys, for instance (0.2 +
    // 1) / 2 = 0.6.
    AddChannel(animation, 0, AnimationPath::Weights, {0, 1}, {0, 0.2f, 0.4f, 1, 1, 1});
    const std::vector<float> weights = animation.Evaluate(0.5f).at(0).weights;
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_FLOAT_EQ(weights[0], 0.5f);
    EXPECT_FLOAT_EQ(weights[1], 0.6f);
    EXPECT_FLOAT_EQ(weights[2], 0.7f);
    // Weights leave the node's transform alone, so the matrix is that of the resting pose.
    EXPECT_EQ(LocalMatrix(animation.Evaluate(0.5f).at(0)), glm::mat4(1.0f));
}

TEST(AnimationTest, UpdatesStartAfreshInTheSameEntriesAndWeightStorage) {
    Animation animation;
    AddChannel(animation, 0, AnimationPath::Weights, {0, 1}, {0, 0.2f, 0.4f, 1, 1, 1});
    AddChannel(animation, 2, AnimationPath::Translation, {0, 1}, {0, 0, 0, 4, 0, 0});
    AddChannel(animation, 2, AnimationPath::Scale, {0, 1}, {1, 1, 1, 3, 1, 1});
    const AnimationResults& first = animation.Update(0.5f);
    // Three channels give two entries, because node 2's translation and scale share one. The
    // addresses taken next are compared after the second update, where a rebuilt map or a
    // reallocated weight vector would show.
    ASSERT_EQ(first.size(), 2u);
    const float* weights = first.at(0).weights.data();
    const AnimationResult* node2 = &first.at(2);

    // A later time gives what a fresh evaluation gives: nothing of the earlier translation, scale
    // or weights is left over, and the same entries and weight storage hold it.
    const AnimationResults& second = animation.Update(0.25f);
    const AnimationResults fresh = animation.Evaluate(0.25f);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second.at(0).weights, fresh.at(0).weights);
    ExpectMatrixNear(LocalMatrix(second.at(2)), LocalMatrix(fresh.at(2)));
    EXPECT_EQ(second.at(2).translation, fresh.at(2).translation);
    EXPECT_EQ(second.at(2).scale, fresh.at(2).scale);
    EXPECT_EQ(second.at(2).targeted, fresh.at(2).targeted);
    // A quarter of the way from 0 to 4 is 1. Had the earlier sample, x = 2, been added to or kept,
    // this would differ.
    EXPECT_FLOAT_EQ(TranslationOf(second, 2).x, 1.0f);
    EXPECT_EQ(second.at(0).weights.data(), weights);
    EXPECT_EQ(&second.at(2), node2);

    // Disabling must also hide the entries that the earlier updates left behind, not just skip the
    // sampling.
    animation.enabled = false;
    EXPECT_TRUE(animation.Update(0.5f).empty());
}

TEST(AnimationTest, StepChannelsHoldEachKeyUntilTheNext) {
    Animation animation;
    AddChannel(animation, 0, AnimationPath::Translation, {0, 1, 2}, {0, 0, 0, 5, 0, 0, 7, 0, 0}).interpolation =
        AnimationInterpolation::Step;
    const float h = std::sqrt(0.5f);
    AddChannel(animation, 1, AnimationPath::Rotation, {0, 2}, {0, 0, 0, 1, 0, 0, h, h}).interpolation =
        AnimationInterpolation::Step;
    // The last case stops at 1.999 because 2 is the loop length: a time of 2 wraps to 0 and would
    // show the first key, x = 0, rather than the last.
    const struct {
        float time, x;
    } cases[] = {{0.0f, 0}, {0.99f, 0}, {1.0f, 5}, {1.5f, 5}, {1.999f, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(TranslationOf(animation.Evaluate(c.time), 0).x, c.x) << c.time;
    }
    // At 1.9 a linear channel would be almost fully turned; the step channel still holds its first
    // key, so the matrix is exactly the identity.
    EXPECT_EQ(LocalMatrix(animation.Evaluate(1.9f).at(1)), glm::mat4(1.0f));
}

// A node's own pose stands for every property its channels do not set.
TEST(AnimationTest, ALocalMatrixTakesTheSampledPropertiesAndTheNodesOwnForTheRest) {
    const float h = std::sqrt(0.5f);
    NodePose pose;
    pose.translation = {2, 0, -5};
    // glm::quat takes w first, unlike the channel values below, which put w last.
    pose.rotation = glm::quat(h, h, 0, 0);  // 90 degrees about x
    pose.scale = {3, 3, 3};
    const glm::mat4 identity(1.0f);
    const glm::mat4 poseT = glm::translate(identity, pose.translation);
    const glm::mat4 poseR = glm::rotate(identity, glm::radians(90.0f), glm::vec3(1, 0, 0));
    const glm::mat4 poseS = glm::scale(identity, pose.scale);
    const glm::mat4 turn = glm::rotate(identity, glm::radians(90.0f), glm::vec3(0, 0, 1));
    const glm::mat4 lift = glm::translate(identity, glm::vec3(0, 1, 0));
    const glm::mat4 shrink = glm::scale(identity, glm::vec3(0.5f));
    // A sampled property replaces the node's own and is not combined with it: in the translation
    // case the node ends at (0, 1, 0), not at (2, 1, -5). The order translation, rotation, scale
    // holds whichever source each part comes from.
    const struct {
        const char* name;
        std::vector<std::pair<AnimationPath, std::vector<float>>> channels;
        glm::mat4 expected;
    } cases[] = {
        {"rotation only", {{AnimationPath::Rotation, {0, 0, h, h}}}, poseT * turn * poseS},
        {"translation only", {{AnimationPath::Translation, {0, 1, 0}}}, lift * poseR * poseS},
        {"scale only", {{AnimationPath::Scale, {0.5f, 0.5f, 0.5f}}}, poseT * poseR * shrink},
        {"all three, listed scale first",
         {{AnimationPath::Scale, {0.5f, 0.5f, 0.5f}}, {AnimationPath::Rotation, {0, 0, h, h}},
          {AnimationPath::Translation, {0, 1, 0}}},
         lift * turn * shrink},
        {"weights only", {{AnimationPath::Weights, {0.5f}}}, poseT * poseR * poseS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Animation animation;
        for (const auto& [path, values] : c.channels) AddChannel(animation, 0, path, {0}, values);
        const AnimationResult result = animation.Evaluate(0.0f).at(0);
        ExpectMatrixNear(AnimatedLocalMatrix(pose, result), c.expected);
        // Looking at the first channel is enough because no case mixes weights with other paths. A
        // new case that did so would need a different expectation.
        EXPECT_EQ(result.MovesNode(), c.channels.front().first != AnimationPath::Weights);
    }
}

// x(t) = t - t^2 / 2 from 0 to 2 (tangents 1 and -1), y held at 3, z(t) = 2t; the first in-tangent
// and the last out-tangent are never used.
const std::vector<float> kSplineValues = {9, 9, 9, 0, 3, 0, 1, 0, 2,  //
                                          -1, 0, 2, 0, 3, 4, 9, 9, 9};

TEST(AnimationTest, CubicSplinesFollowTheirTangents) {
    Animation animation;
    AddChannel(animation, 0, AnimationPath::Translation, {0, 2}, kSplineValues).interpolation =
        AnimationInterpolation::CubicSpline;
    // Tangents are per unit of time, so they are scaled by the key gap of 2. At 0.5 the fraction
    // is 0.25 and the Hermite weights are 0.140625 and -0.046875, so x = 0.140625 * 2 + 0.046875 *
    // 2 = 0.375. Unscaled tangents would give half of that.
    const struct {
        float time;
        glm::vec3 expected;
    } cases[] = {{0.0f, {0, 3, 0}}, {0.5f, {0.375f, 3, 1}}, {1.0f, {0.5f, 3, 2}}, {1.5f, {0.375f, 3, 3}}};
    for (const auto& c : cases) {
        const glm::vec3 at = TranslationOf(animation.Evaluate(c.time), 0);
        EXPECT_NEAR(glm::length(at - c.expected), 0.0f, 1e-6f) << c.time;
    }
}

TEST(AnimationTest, CubicSplineRotationsAndWeights) {
    // Zero tangents from no turn to 90 degrees about z: halfway the blend is normalised to 45.
    const float h = std::sqrt(0.5f);
    Animation animation;
    // Each key holds an in-tangent, a value and an out-tangent, so a rotation takes 12 floats per
    // key. The midpoint blend is about (0, 0, 0.354, 0.854) with length 0.924, which is why it
    // must be normalised before it becomes a matrix.
    AddChannel(animation, 0, AnimationPath::Rotation, {0, 1},
               {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,  //
                0, 0, 0, 0, 0, 0, h, h, 0, 0, 0, 0})
        .interpolation = AnimationInterpolation::CubicSpline;
    // Two morph weights: the first rises with tangent 1 both ends, the second stays 1.
    AddChannel(animation, 0, AnimationPath::Weights, {0, 1}, {0, 0, 0, 1, 1, 0,  //
                                                              1, 0, 1, 1, 1, 0})
        .interpolation = AnimationInterpolation::CubicSpline;
    // The 12 weight floats divide by two keys and three parts into two weights. For the first, the
    // equal tangents cancel at the midpoint: 0.5 + 0.125 - 0.125 = 0.5.
    const AnimationResult result = animation.Evaluate(0.5f).at(0);
    ExpectMatrixNear(LocalMatrix(result), glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 0, 1)));
    ASSERT_EQ(result.weights.size(), 2u);
    EXPECT_FLOAT_EQ(result.weights[0], 0.5f);
    EXPECT_FLOAT_EQ(result.weights[1], 1.0f);
}

TEST(AnimationTest, ACubicSplineWithEqualKeysIsStaticOnlyWithoutTangents) {
    std::vector<float> flat(18, 0.0f);
    // With nine floats per key, these are the value triples of the two keys; the other entries are
    // tangents.
    for (const std::size_t i : {3, 4, 5, 12, 13, 14}) {
        flat[i] = 2.0f;
    }
    std::vector<float> bulging = flat;
    // The values still match, yet the curve reaches y = 2 + 0.125 * 1 = 2.125 halfway, so
    // comparing values alone would wrongly freeze it.
    bulging[7] = 1.0f;  // the first key leaves upwards in y
    for (const auto& [values, enabled] : {std::pair{flat, false}, std::pair{bulging, true}}) {
        Animation animation;
        AddChannel(animation, 0, AnimationPath::Translation, {0, 1}, values).interpolation =
            AnimationInterpolation::CubicSpline;
        animation.DisableIfStatic();
        EXPECT_EQ(animation.enabled, enabled);
    }
}

TEST(AnimationTest, ADisabledAnimationGivesNothing) {
    Animation animation;
    AddChannel(animation, 0, AnimationPath::Translation, {0, 1}, {0, 0, 0, 1, 1, 1});
    animation.enabled = false;
    EXPECT_TRUE(animation.Evaluate(0.5f).empty());
}

TEST(AnimationTest, DisableIfStaticDisablesOnlyAnimationsThatCannotMove) {
    // Two identical keys in each channel switch an animation off, and one moving component in one
    // channel keeps it on. A single key or three identical keys also keep it on, so enabled does
    // not prove that something moves. With no channels nothing speaks against switching off.
    const struct {
        const char* what;
        std::vector<std::vector<float>> times;
        std::vector<std::vector<float>> values;
        bool enabled;
    } cases[] = {
        {"two identical keys in every channel", {{0, 1}, {0, 2}}, {{1, 2, 3, 1, 2, 3}, {0, 0, 0, 0, 0, 0}}, false},
        {"one component moves", {{0, 1}, {0, 2}}, {{1, 2, 3, 1, 2, 3}, {0, 0, 0, 0, 0, 1}}, true},
        {"three identical keys", {{0, 1, 2}}, {{1, 1, 1, 1, 1, 1, 1, 1, 1}}, true},
        {"one key", {{0}}, {{1, 1, 1}}, true},
        {"no channels", {}, {}, false},
    };
    for (const auto& c : cases) {
        Animation animation;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            AddChannel(animation, 0, AnimationPath::Translation, c.times[i], c.values[i]);
        }
        animation.DisableIfStatic();
        EXPECT_EQ(animation.enabled, c.enabled) << c.what;
    }
    Animation strideless;
    // With a stride of 0 there are no components to compare, so the channel counts as static
    // although its values go from 0 to 5.
    AddChannel(strideless, 0, AnimationPath::Translation, {0, 1}, {0, 0, 0, 5, 5, 5}).stride = 0;
    strideless.DisableIfStatic();
    EXPECT_FALSE(strideless.enabled);
}

TEST(AnimationTest, CheckAnimationAcceptsEveryPath) {
    ModelData store;
    store.AddMasterNode();
    Animation animation;
    AddChannel(animation, 0, AnimationPath::Translation, {0, 1}, {0, 0, 0, 1, 1, 1});
    // Equal neighbouring times are accepted: key times may repeat but not go back.
    AddChannel(animation, 0, AnimationPath::Rotation, {0, 1, 1}, std::vector<float>(12, 0.5f));
    AddChannel(animation, 0, AnimationPath::Scale, {2}, {1, 1, 1});
    AddChannel(animation, 0, AnimationPath::Weights, {0, 1}, {0, 0, 0, 1, 1, 1});
    // A refusal would end the process here, so returning at all is the result being tested.
    store.CheckAnimation(animation);
    SUCCEED();
}

// One bad channel and a piece of the message expected for it. The message is used as a regular
// expression that may match anywhere in the output, so it can be a fragment. The stride is given
// explicitly because AddChannel would otherwise derive a fitting one and hide a mismatch.
struct RefusedChannel {
    const char* message;
    int32_t node;
    AnimationPath path;
    std::vector<float> times;
    std::vector<float> values;
    uint32_t stride;
};

// Puts a valid channel first, so the bad one is reported as channel 1 and the index in the message
// is tested too. The store has nodes 0 and 1, which makes 2 the first index out of range.
// EXPECT_EXIT runs the check in a child process, so the exit does not end the test run.
void ExpectRefused(const RefusedChannel& c) {
    ModelData store;
    store.AddMasterNode();
    store.AddNode("second");
    Animation animation;
    animation.name = "walk";
    AddChannel(animation, 0, AnimationPath::Scale, {0}, {1, 1, 1});
    AnimationChannel& channel = AddChannel(animation, c.node, c.path, c.times, c.values);
    channel.stride = c.stride;
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { store.CheckAnimation(animation); }), testing::ExitedWithCode(1), c.message);
}

TEST(AnimationDeathTest, CheckAnimationRefusesTargetsKeysAndTimes) {
    // Keys are counted from 0: in the times 0, 2, 1 it is key 2 that falls below its predecessor.
    // The other fields of each case are valid, so one rule is tested at a time.
    const RefusedChannel cases[] = {
        {"Animation walk channel 1 targets node 2 outside the 2 nodes", 2, AnimationPath::Scale, {0}, {1, 1, 1}, 3},
        {"targets node -1", -1, AnimationPath::Scale, {0}, {1, 1, 1}, 3},
        {"Animation walk channel 1 has no keys", 1, AnimationPath::Weights, {}, {}, 0},
        {"key times do not ascend at key 2", 1, AnimationPath::Scale, {0, 2, 1}, std::vector<float>(9, 1.0f), 3},
    };
    for (const RefusedChannel& c : cases) {
        ExpectRefused(c);
    }
}

TEST(AnimationDeathTest, CheckAnimationRefusesValueCountsAndPaths) {
    // The rotation case has three values for a stride of 3, which agree with each other, so only
    // the stride's mismatch with the path is left to find. Five weights cannot be shared evenly by
    // two keys.
    const RefusedChannel cases[] = {
        {"Animation walk channel 1 has 5 values for 2 keys of 3",
         1,
         AnimationPath::Translation,
         {0, 1},
         {0, 0, 0, 1, 1},
         3},
        {"has stride 3 where its path needs 4", 1, AnimationPath::Rotation, {0}, {0, 0, 1}, 3},
        {"has 5 weights for 2 keys", 1, AnimationPath::Weights, {0, 1}, {0, 0, 0, 1, 1}, 0},
        {"has unknown path 7", 1, static_cast<AnimationPath>(7), {0}, {1, 1, 1}, 3},
    };
    for (const RefusedChannel& c : cases) {
        ExpectRefused(c);
    }
}

TEST(AnimationDeathTest, CheckAnimationCountsTheTangentsOfCubicSplines) {
    // Splines triple the count: a scale needs 2 * 9 = 18 values, so the 6 that suit linear keys
    // are too few. Eight weights divide by two keys but not by the six groups of two keys with
    // three parts.
    const struct {
        const char* message;
        AnimationPath path;
        std::vector<float> values;
        AnimationInterpolation interpolation;
    } cases[] = {
        {"has 6 values for 2 keys of 9", AnimationPath::Scale, {1, 1, 1, 1, 1, 1}, AnimationInterpolation::CubicSpline},
        {"has 8 weights for 2 keys", AnimationPath::Weights, std::vector<float>(8, 0.0f),
         AnimationInterpolation::CubicSpline},
        {"has unknown interpolation 3", AnimationPath::Scale, {1, 1, 1, 1, 1, 1}, static_cast<AnimationInterpolation>(3)},
    };
    for (const auto& c : cases) {
        ModelData store;
        store.AddMasterNode();
        Animation animation;
        AddChannel(animation, 0, c.path, {0, 1}, c.values).interpolation = c.interpolation;
        EXPECT_EXIT(DieWithStdoutOnStderr([&] { store.CheckAnimation(animation); }), testing::ExitedWithCode(1),
                    c.message);
    }
    ModelData store;
    store.AddMasterNode();
    Animation accepted;
    AddChannel(accepted, 0, AnimationPath::Translation, {0, 2}, kSplineValues).interpolation =
        AnimationInterpolation::CubicSpline;
    // Twelve values over six groups give two weights per key, which is accepted.
    AddChannel(accepted, 0, AnimationPath::Weights, {0, 1}, std::vector<float>(12, 0.0f)).interpolation =
        AnimationInterpolation::CubicSpline;
    store.CheckAnimation(accepted);
}

TEST(AnimationDeathTest, EvaluationRefusesChannelsItCannotSample) {
    Animation keyless;
    AddChannel(keyless, 0, AnimationPath::Weights, {}, {});
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { keyless.Evaluate(0.0f); }), testing::ExitedWithCode(1),
                "has a channel without keys");

    Animation shortValues;
    // Two rotation keys need 8 values and 6 are given. CheckAnimation is not called in this test,
    // so the sampler must catch this itself before reading past the end.
    AddChannel(shortValues, 4, AnimationPath::Rotation, {0, 1}, {0, 0, 0, 1, 0, 0});
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { shortValues.Evaluate(0.5f); }), testing::ExitedWithCode(1),
                "Animation channel of node 4 has 6 values for 2 keys of 4");

    Animation twoWeights;
    // The first channel fills the node's weights and the second finds them occupied, so a node can
    // have only one weights channel per evaluation. The question mark in the expected message is
    // escaped because it is an operator in a regular expression.
    AddChannel(twoWeights, 0, AnimationPath::Weights, {0}, {1});
    AddChannel(twoWeights, 0, AnimationPath::Weights, {0}, {1});
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { twoWeights.Evaluate(0.0f); }), testing::ExitedWithCode(1),
                "AnimationResult.weights are not empty going into Animate call, what gives\\?");

    Animation unknownPath;
    // AddChannel gives an unknown path a stride of 3, which fits the three values, so the path
    // itself is all that can be refused.
    AddChannel(unknownPath, 0, static_cast<AnimationPath>(9), {0}, {1, 1, 1});
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { unknownPath.Evaluate(0.0f); }), testing::ExitedWithCode(1),
                "Unexpected animation path");
}

}  // namespace
