// Animation import of the FBX importer: stacks, the union of key times, sampled transforms and
// zero-scale keys.
#include <gtest/gtest.h>

#include <cmath>
#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "fbx_test_files.h"
#include "objects3d/animation.h"
#include "objects3d/graph_walk.h"
#include "objects3d/model_data.h"
#include "objects3d/scene_node.h"
#include "util/data/data.h"

namespace {

using namespace fbxtest;

// Builds small FBX text documents with animated models, imports them and checks the channels that
// come out. AnimationDocument turns lists of Curves into stacks, layers, curve nodes and curves,
// together with the connections that join them; the fixture tests write that text to a file and
// hand it to fbx::ImportFBX. Results are read from the channels, found by path through Channel, or
// by evaluating the animation. The last test needs no document and takes matrices apart directly.
// Key times in the text are whole numbers of which kSecond make one second.
constexpr int64_t kSecond = 46186158000;

// One curve node of model 1's `property` with the given per-axis keys (times in seconds).
struct Curves {
    // Goes into the connection from the curve node to the model, for example "Lcl Rotation", and
    // so decides which part of the transform the keys drive.
    std::string property;
    // The three axes share these times; each vector is split over an X, a Y and a Z curve.
    std::vector<std::pair<double, glm::vec3>> keys;
};

// The plain fmt form gives the shortest text that reads back as the same double, where
// std::to_string would cut it to six decimals.
std::string Number(double v) { return fmt::format("{}", v); }

// Model 1 ("mover", with `modelBody`) animated by one stack per entry of `stacks` (the first layer
// holding the curves; a second layer, when asked, holding a translation that must be ignored).
std::string AnimationDocument(const std::vector<std::vector<Curves>>& stacks, const Settings& settings = {},
                              const std::string& modelBody = "", bool secondLayer = false) {
    std::string objects = Model(1, "mover", "Null", modelBody);
    std::string connections = "\tC: \"OO\",1,0\n";
    // The ids are handed out from one counter shared by stacks, layers, curve nodes and curves.
    // Starting at 100 keeps them clear of model 1, since connections name objects by id alone.
    int64_t id = 100;
    // Appends one curve node and its three curves to the texts captured by reference. The node
    // gets two links: "OO" to its layer, which places it in a stack, and "OP" to the model, which
    // names the driven property.
    const auto curveNode = [&](const Curves& curves, int64_t layer) {
        const int64_t node = id++;
        objects += "\tAnimationCurveNode: " + std::to_string(node) + ", \"AnimCurveNode::n\", \"\" {\n" +
                   Properties(P("d|X", "Number", "0") + P("d|Y", "Number", "0") + P("d|Z", "Number", "0")) + "\t}\n";
        connections += "\tC: \"OO\"," + std::to_string(node) + "," + std::to_string(layer) + "\n";
        connections += "\tC: \"OP\"," + std::to_string(node) + ",1, \"" + curves.property + "\"\n";
        for (int axis = 0; axis < 3; ++axis) {
            const int64_t curve = id++;
            std::string times, values;
            for (const auto& [t, v] : curves.keys) {
                // Rounds to the nearest whole unit: 0.25 s becomes 11546539500. A plain cast would
                // drop the fraction, so a product falling just below a whole number would end up
                // one unit early.
                times += (times.empty() ? "" : ",") + std::to_string(static_cast<int64_t>(std::llround(t * kSecond)));
                values += (values.empty() ? "" : ",") + Number(v[axis]);
            }
            // The count after the asterisk announces the length of the array that follows, so it
            // is taken from the same key list for times and values.
            const std::string n = std::to_string(curves.keys.size());
            objects += "\tAnimationCurve: " + std::to_string(curve) + ", \"AnimCurve::\", \"\" {\n\t\tKeyTime: *" + n +
                       " {\n\t\t\ta: " + times + "\n\t\t}\n\t\tKeyValueFloat: *" + n + " {\n\t\t\ta: " + values +
                       "\n\t\t}\n\t}\n";
            // 'X' + axis gives X, Y and Z in turn, matching the d|X, d|Y and d|Z properties
            // declared on the curve node.
            connections += "\tC: \"OP\"," + std::to_string(curve) + "," + std::to_string(node) + ", \"d|" +
                           std::string(1, static_cast<char>('X' + axis)) + "\"\n";
        }
    };
    // The name carries the stack's position, so the tests can tell take0 from take1 and check that
    // the file order is kept.
    for (size_t s = 0; s < stacks.size(); ++s) {
        const int64_t stack = id++;
        const int64_t layer = id++;
        objects += "\tAnimationStack: " + std::to_string(stack) + ", \"AnimStack::take" + std::to_string(s) +
                   "\", \"\" {\n\t}\n\tAnimationLayer: " + std::to_string(layer) + ", \"AnimLayer::base\", \"\" {\n\t}\n";
        connections += "\tC: \"OO\"," + std::to_string(layer) + "," + std::to_string(stack) + "\n";
        for (const Curves& curves : stacks[s]) curveNode(curves, layer);
        if (secondLayer) {
            const int64_t extra = id++;
            objects += "\tAnimationLayer: " + std::to_string(extra) + ", \"AnimLayer::extra\", \"\" {\n\t}\n";
            connections += "\tC: \"OO\"," + std::to_string(extra) + "," + std::to_string(stack) + "\n";
            // A time and a scale used nowhere else in these documents: had the importer read this
            // layer, 0.75 would appear among the key times.
            curveNode({"Lcl Scaling", {{0.75, {5, 5, 5}}}}, extra);
        }
    }
    return Document(settings, objects, connections);
}

class FbxAnimationTest : public testing::Test {
protected:
    // The mode is a global shared by the whole process, so it is set before each test and not
    // taken as left by an earlier one.
    void SetUp() override { g_dataFileMode = 0; }
    Files _files;
};

// Returns the first channel for the path, or null if there is none. The animation keeps ownership,
// so the pointer is good only while the model that holds it lives.
const AnimationChannel* Channel(const Animation& animation, AnimationPath path) {
    for (const auto& channel : animation.channels) {
        if (channel->path == path) return channel.get();
    }
    return nullptr;
}

TEST_F(FbxAnimationTest, KeyTimesAreTheUnionOfTheCurves) {
    struct Case {
        const char* name;
        std::vector<Curves> curves;
        // Expected times in seconds as floats. In the last case the second time is 1 s plus about
        // 2.2e-11 s, while floats near 1 lie about 1e-7 apart. Both become 1.0f, so duplicates
        // have to be judged on the converted value and not on the file's integers.
        std::vector<float> times;
    };
    const Case cases[] = {
        {"rotation alone", {{"Lcl Rotation", {{0, {0, 0, 0}}, {1, {0, 90, 0}}}}}, {0, 1}},
        {"translation and rotation keys interleave",
         {{"Lcl Translation", {{0, {0, 0, 0}}, {0.5, {100, 0, 0}}}}, {"Lcl Rotation", {{0.25, {0, 45, 0}}}}},
         {0, 0.25f, 0.5f}},
        {"equal times counted once", {{"Lcl Translation", {{1, {0, 0, 0}}}}, {"Lcl Scaling", {{1, {1, 1, 1}}}}}, {1}},
        {"times one unit apart share a float", {{"Lcl Translation", {{1, {0, 0, 0}}}}, {"Lcl Rotation", {{1.0 + 1.0 / kSecond, {0, 0, 0}}}}},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelData model;
        fbx::ImportFBX(_files.Write(AnimationDocument({c.curves})), model);
        ASSERT_EQ(model.animations.size(), 1u);
        const Animation& animation = *model.animations[0];
        EXPECT_EQ(animation.name, "take0");
        // Translation, rotation and scale channels are all made, even when the file animates only
        // one of them.
        ASSERT_EQ(animation.channels.size(), 3u);
        const int32_t mover = static_cast<int32_t>(FindNode(model, "mover")->index);
        for (const auto& channel : animation.channels) {
            EXPECT_EQ(channel->node, mover);
            // Each channel carries the whole union. In the interleaved case the translation
            // channel also has an entry at 0.25 s, where only the rotation has a key.
            EXPECT_EQ(channel->times, c.times);
        }
    }
}

TEST_F(FbxAnimationTest, SampledTransformsFollowTheCurves) {
    // Centimeters; translation keys at 0 and 0.5 s, rotation key at 0.25 s (clamped at both ends).
    ModelData model;
    fbx::ImportFBX(_files.Write(AnimationDocument({{{"Lcl Translation", {{0, {0, 0, 0}}, {0.5, {100, 0, 0}}}},
                                                     {"Lcl Rotation", {{0.25, {0, 90, 0}}}}}})),
                   model);
    const Animation& animation = *model.animations.at(0);
    const AnimationChannel* t = Channel(animation, AnimationPath::Translation);
    const AnimationChannel* r = Channel(animation, AnimationPath::Rotation);
    const AnimationChannel* s = Channel(animation, AnimationPath::Scale);
    ASSERT_TRUE(t && r && s);
    // Three keys of x, y, z in meters. The middle one, at 0.25 s, has no translation key of its
    // own and is sampled halfway between 0 and 100 cm, giving 0.5 m.
    const std::vector<float> translations = {0, 0, 0, 0.5f, 0, 0, 1, 0, 0};
    for (size_t i = 0; i < translations.size(); ++i) EXPECT_NEAR(t->values[i], translations[i], 1e-6f);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // A curve with a single key holds its value before and after it, so the quarter turn is
    // expected at 0, 0.25 and 0.5 s alike.
    for (size_t k = 0; k < 3; ++k) {
        // The channel stores x, y, z, w, while this glm constructor takes w first.
        const glm::quat q(r->values[k * 4 + 3], r->values[k * 4], r->values[k * 4 + 1], r->values[k * 4 + 2]);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::fabs(glm::dot(q, quarter)), 1.0f, 1e-5f);
        for (size_t a = 0; a < 3; ++a) EXPECT_NEAR(s->values[k * 3 + a], 1.0f, 1e-6f);
    }
    // In a Z-up file the keys stay in the parent's frame, as the node's local matrix does; the root
    // object's node turns them.
    Settings zUp;
    zUp.upAxis = 2;
    // A unit scale of 100 means the file is in meters, so the keys arrive as 1 and 2 and not as
    // 0.01 and 0.02.
    zUp.unitScale = "100";
    ModelData turned;
    fbx::ImportFBX(_files.Write(AnimationDocument({{{"Lcl Translation", {{0, {0, 0, 1}}, {1, {0, 0, 2}}}}}}, zUp)),
                   turned);
    const AnimationChannel* tz = Channel(*turned.animations.at(0), AnimationPath::Translation);
    ASSERT_NE(tz, nullptr);
    // The height stays in z. Keys already turned to Y-up would read 0, 1, 0 and 0, 2, 0, and the
    // root object's node would then turn them a second time.
    const std::vector<float> expected = {0, 0, 1, 0, 0, 2};
    ASSERT_EQ(tz->values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(tz->values[i], expected[i], 1e-5f);
}

// A node placed 2 m along x and turned by a rotation curve alone keeps its place: the keys take the
// node's own translation and scale for the curves it does not have.
TEST_F(FbxAnimationTest, ARotationCurveAloneKeepsTheNodesOwnTranslationAndScale) {
    ModelData model;
    const std::string scaling = "\t\t\tP: \"Lcl Scaling\", \"Lcl Scaling\", \"\", \"A\",3,3,3\n";
    // The translation is in centimeters, so 200 becomes the 2 m checked below; the scale has no
    // unit and stays 3.
    const std::string body = Properties(Translation("200,0,0") + scaling);
    fbx::ImportFBX(_files.Write(AnimationDocument({{{"Lcl Rotation", {{0, {0, 0, 0}}, {1, {0, 90, 0}}}}}}, {}, body)),
                   model);
    const Animation& animation = *model.animations.at(0);
    const auto mover = static_cast<int32_t>(FindNode(model, "mover")->index);
    // Half a second lies midway between the keys of 0 and 90 degrees, so the sampled turn is 45
    // degrees. Applying the result replaces the node's local matrix, which is why a missing
    // translation or scale would show there.
    for (const auto& [target, result] : animation.Evaluate(0.5f)) {
        ApplyAnimationResult(model, animation.name, target, result);
    }
    const glm::mat4& local = model.nodes.at(static_cast<size_t>(mover))->local_matrices.at(0);
    EXPECT_NEAR(glm::length(glm::vec3(local[3]) - glm::vec3(2, 0, 0)), 0.0f, 1e-5f);
    // The first column is where the x axis goes. Its length is the x scale and its direction shows
    // the rotation.
    const glm::vec3 turnedX = glm::vec3(local[0]);
    EXPECT_NEAR(glm::length(turnedX), 3.0f, 1e-4f);
    // A positive turn about y moves x towards -z, so the column should be about (2.12, 0, -2.12).
    const glm::vec3 expected = 3.0f * glm::vec3(std::cos(glm::radians(45.0f)), 0, -std::sin(glm::radians(45.0f)));
    EXPECT_NEAR(glm::length(turnedX - expected), 0.0f, 1e-4f);
}

TEST_F(FbxAnimationTest, StacksLayersAndNoAnimation) {
    ModelData none;
    // A file without stacks imports normally and leaves the list empty.
    fbx::ImportFBX(_files.Write(Document({}, Model(1, "still", "Null"), "\tC: \"OO\",1,0\n")), none);
    EXPECT_TRUE(none.animations.empty());

    ModelData two;
    fbx::ImportFBX(_files.Write(AnimationDocument({{{"Lcl Translation", {{0, {0, 0, 0}}, {1, {1, 0, 0}}}}},
                                                   {{"Lcl Translation", {{0, {0, 0, 0}}, {2, {1, 0, 0}}}}}},
                                                  {}, "", true)),
                   two);
    ASSERT_EQ(two.animations.size(), 2u);
    EXPECT_EQ(two.animations[0]->name, "take0");
    EXPECT_EQ(two.animations[1]->name, "take1");
    // The second layer's scale key at 0.75 s is not among the times.
    EXPECT_EQ(two.animations[0]->channels.at(0)->times, (std::vector<float>{0, 1}));
    // Key times are gathered per stack: the 2 s key of take1 must not reach take0, nor the 1 s key
    // of take0 this one.
    EXPECT_EQ(two.animations[1]->channels.at(0)->times, (std::vector<float>{0, 2}));
}

TEST_F(FbxAnimationTest, ZeroScaleKeysImportAsZeroScale) {
    ModelData model;
    // The 30 degrees belong to the model itself and have no curve, so they must be carried into
    // each key.
    const std::string body = Properties("\t\t\tP: \"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\",0,0,30\n");
    fbx::ImportFBX(_files.Write(AnimationDocument({{{"Lcl Scaling", {{0, {1, 1, 1}}, {1, {0, 0, 0}}, {2, {0, 2, 1}}}}}},
                                                  {}, body)),
                   model);
    const Animation& animation = *model.animations.at(0);
    const AnimationChannel* r = Channel(animation, AnimationPath::Rotation);
    const AnimationChannel* s = Channel(animation, AnimationPath::Scale);
    ASSERT_TRUE(r && s);
    const std::vector<float> scales = {1, 1, 1, 0, 0, 0, 0, 2, 1};
    ASSERT_EQ(s->values.size(), scales.size());
    for (size_t i = 0; i < scales.size(); ++i) EXPECT_NEAR(s->values[i], scales[i], 1e-6f);
    // At the second key the scale wipes out the upper 3 x 3, and with it any trace of the turn.
    // The rotation channel still has to hold 30 degrees there, or interpolating towards that key
    // would swing the node.
    const glm::quat thirty = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    for (size_t k = 0; k < 3; ++k) {
        const glm::quat q(r->values[k * 4 + 3], r->values[k * 4], r->values[k * 4 + 1], r->values[k * 4 + 2]);
        EXPECT_NEAR(std::fabs(glm::dot(q, thirty)), 1.0f, 1e-5f) << k;
    }
    for (const float v : r->values) EXPECT_TRUE(std::isfinite(v));
    // Sampling the shrunk key gives a matrix of zeros in its upper 3 x 3, not not-a-number.
    const AnimationResults results = animation.Evaluate(1.0f);
    const glm::mat4& m = results.begin()->second.matrix;
    for (int c = 0; c < 3; ++c) {
        for (int row = 0; row < 3; ++row) EXPECT_EQ(m[c][row], 0.0f);
    }
}

TEST(FbxDecomposeKeyTest, RebuildsTheMatrix) {
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    struct Case {
        const char* name;
        glm::vec3 scale;
    };
    // The mirrored case has a negative determinant, which no rotation can express, so the sign has
    // to end up in the scale. With axes gone, the missing directions of the rotation have to be
    // filled in.
    for (const Case& c : {Case{"uniform", {2, 2, 2}}, Case{"mirrored", {-1, 2, 3}}, Case{"one axis gone", {1, 0, 2}},
                          Case{"two axes gone", {0, 0, 3}}, Case{"all gone", {0, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)) * turn, c.scale);
        glm::vec3 scale, translation;
        glm::quat rotation;
        ASSERT_TRUE(fbx::DecomposeKey(m, scale, rotation, translation));
        // Compares the rebuilt product and not the parts, as those are not unique: a mirror on x
        // can also be written as a mirror on another axis with a different rotation. The order
        // must stay translation, rotation, scale, as in `m`.
        const glm::mat4 back =
            glm::scale(glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation), scale);
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) EXPECT_NEAR(back[col][row], m[col][row], 1e-5f);
        }
    }
    glm::vec3 scale, translation;
    glm::quat rotation;
    glm::mat4 broken(1.0f);
    // One not-a-number entry is enough for the function to refuse the matrix, while the zero
    // scales above are accepted.
    broken[0][0] = std::nanf("");
    EXPECT_FALSE(fbx::DecomposeKey(broken, scale, rotation, translation));
}

}  // namespace
