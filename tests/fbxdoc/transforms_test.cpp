/*
 * Checks transform matrices against results got another way: single-axis rotations written out by
 * hand, points whose image is known, or a plain translation. Model properties are put into a
 * document as text, the document is loaded, and the local, global or geometric matrix of an object
 * is compared or applied to a point. Matrices are column-major and act on column vectors, so in a
 * product the right-hand factor acts first. The text documents use model 1 as their subject, while
 * a binary document supplies the one parent chain too long to write by hand.
 */
#include "fbxdoc/transforms.h"

#include <cmath>

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/geometry.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;
using fbxdoc::DVec3;
using fbxdoc::Matrix;

// Treats v as a point with w = 1, so the translation in elements 12 to 14 is added. The bottom row
// is not read, which is enough for matrices without perspective.
DVec3 apply(const Matrix& m, const DVec3& v) {
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12],
            m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13],
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14]};
}

// The label is printed on failure, since one test calls this for many cases.
void expectNear(const DVec3& a, const DVec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what;
    EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

void expectMatrixNear(const Matrix& a, const Matrix& b) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], 1e-9) << "element " << i;
    }
}

// Rotating a vector about one axis, right-handed, by degrees.
DVec3 rotateAbout(char axis, const DVec3& v, double degrees) {
    // The trigonometric functions take radians. With X and 90 degrees, c is 0 and s is 1, so
    // (0,1,0) becomes (0,0,1).
    const double a = degrees * M_PI / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    switch (axis) {
    case 'X':
        return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
    case 'Y':
        return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
    // Any letter other than X or Y is taken as Z.
    default:
        return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
    }
}

TEST(Transforms, EulerOrdersApplyTheirAxesInTurn) {
    // Three different angles, none a multiple of 90, so that a wrong axis order or a swapped angle
    // moves the probe visibly.
    const DVec3 angles = {10, 25, 40};
    // Values 0 to 5 name the six axis orders. The last rows fix what other numbers do: 6 acts like
    // 5, while 7 and -1 fall back to order 0.
    const struct {
        int order;
        const char* axes;  // the axis applied first, second, third
    } table[] = {{0, "XYZ"}, {1, "XZY"}, {2, "YZX"}, {3, "YXZ"}, {4, "ZXY"},
                 {5, "ZYX"}, {6, "ZYX"}, {7, "XYZ"}, {-1, "XYZ"}};
    const DVec3 probe = {0.3, -1.2, 2.5};
    for (const auto& row : table) {
        DVec3 expected = probe;
        // Each rotation is applied to the result of the one before, about fixed axes. For "XZY"
        // the probe turns about X by 10, then Z by 40, then Y by 25 degrees.
        for (const char* axis = row.axes; *axis; ++axis) {
            const double degrees = *axis == 'X' ? angles.x : *axis == 'Y' ? angles.y : angles.z;
            expected = rotateAbout(*axis, expected, degrees);
        }
        expectNear(apply(fbxdoc::rotationMatrix(angles, row.order), probe), expected, row.axes);
    }
}

// The properties must be complete lines, as p70 makes them, because they are pasted into the
// Properties70 block of model 1. Extra objects go after that model.
std::string modelDocument(const std::string& properties, const std::string& extra_objects = "",
                          const std::string& connections = "") {
    return "FBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n"
           "\tModel: 1, \"Model::n\", \"Mesh\" {\n\t\tProperties70:  {\n" +
           properties + "\t\t}\n\t}\n" + extra_objects + "}\nConnections:  {\n" + connections + "}\n";
}

// Four strings come before the numbers, and the values follow as comma-separated text such as
// "90,0,0".
std::string p70(const std::string& name, const std::string& values) {
    return "\t\t\tP: \"" + name + "\", \"" + name + "\", \"\", \"A\"," + values + "\n";
}

// The id must be in the scene: the entry is dereferenced without a check.
const fbxdoc::Object& nodeOf(const fbxdoc::Scene& scene, uint64_t id = 1) {
    return *scene.object_map.find(id)->object;
}

TEST(Transforms, LocalMatrixFromProperties) {
    const Matrix identity = fbxdoc::rotationMatrix({0, 0, 0}, 0);
    {
        const ScenePtr scene = load(modelDocument(""));
        ASSERT_TRUE(scene);
        expectMatrixNear(nodeOf(*scene).getGlobalTransform(), identity);
        expectNear(nodeOf(*scene).getLocalScaling(), {1, 1, 1}, "default scaling");
    }
    {
        // 90 degrees about X maps Y onto Z.
        const ScenePtr scene = load(modelDocument(p70("Lcl Rotation", "90,0,0")));
        const fbxdoc::Object& n = nodeOf(*scene);
        const Matrix local = n.evalLocal(n.getLocalTranslation(), n.getLocalRotation(), n.getLocalScaling());
        expectNear(apply(local, {0, 1, 0}), {0, 0, 1}, "Y onto Z");
    }
    {
        // Pivots without rotation or scaling leave the translation alone.
        const ScenePtr scene = load(modelDocument(p70("Lcl Translation", "4,5,6") + p70("RotationPivot", "1,2,3") +
                                                  p70("ScalingPivot", "1,2,3")));
        // Moving to a pivot and back cancels when nothing turns or scales in between, which leaves
        // just 4, 5, 6.
        expectMatrixNear(nodeOf(*scene).getGlobalTransform(), fbxdoc::translationMatrix({4, 5, 6}));
    }
    {
        // A rotation about a pivot keeps the pivot in place.
        const ScenePtr scene = load(modelDocument(p70("Lcl Rotation", "0,0,90") + p70("RotationPivot", "1,0,0")));
        // The point (2,0,0) lies 1 along X from the pivot (1,0,0). Turned 90 degrees about Z, that
        // offset points along Y, which gives (1,1,0).
        const Matrix global = nodeOf(*scene).getGlobalTransform();
        expectNear(apply(global, {1, 0, 0}), {1, 0, 0}, "pivot");
        expectNear(apply(global, {2, 0, 0}), {1, 1, 0}, "around pivot");
    }
    {
        // Post-rotation equal to the rotation cancels it; pre-rotation comes before it.
        const ScenePtr scene = load(modelDocument(p70("Lcl Translation", "1,2,3") + p70("Lcl Rotation", "30,40,50") +
                                                  p70("PostRotation", "30,40,50")));
        // The post-rotation enters as its inverse, so equal angles give the identity and the
        // translation remains.
        expectMatrixNear(nodeOf(*scene).getGlobalTransform(), fbxdoc::translationMatrix({1, 2, 3}));
        const ScenePtr pre = load(modelDocument(p70("PreRotation", "90,0,0") + p70("Lcl Rotation", "0,0,90")));
        // Z first, then the pre-rotation about X: X goes to Y, then Y to Z.
        expectNear(apply(nodeOf(*pre).getGlobalTransform(), {1, 0, 0}), {0, 0, 1}, "pre-rotation");
    }
    {
        // A property with too few values gives its default.
        const ScenePtr scene = load(modelDocument("\t\t\tP: \"Lcl Translation\", \"t\", \"\", \"A\",1,2\n"));
        expectNear(nodeOf(*scene).getLocalTranslation(), {0, 0, 0}, "short property");
    }
}

TEST(Transforms, GeometricMatrixScalesItsTranslation) {
    const ScenePtr scene =
        load(modelDocument(p70("GeometricScaling", "2,2,2") + p70("GeometricTranslation", "1,0,0")));
    ASSERT_TRUE(scene);
    // The scale acts after the translation, so the offset 1 is doubled to 2 in element 12.
    const Matrix g = scene->getMesh(0)->getGeometricMatrix();
    EXPECT_DOUBLE_EQ(g.m[12], 2);
    EXPECT_DOUBLE_EQ(g.m[13], 0);
    EXPECT_DOUBLE_EQ(g.m[0], 2);
    // Scale factors are kept in single precision.
    const ScenePtr odd = load(modelDocument(p70("GeometricScaling", "0.1,1,1")));
    // The float nearest to 0.1, widened to double, differs from the double 0.1, so an exact
    // comparison shows the rounding.
    EXPECT_EQ(odd->getMesh(0)->getGeometricMatrix().m[0], static_cast<double>(0.1f));
}

TEST(Transforms, GlobalMatrixFollowsTheParentChain) {
    const std::string child = "\tModel: 2, \"Model::c\", \"Null\" {\n\t\tProperties70:  {\n" +
                              p70("Lcl Translation", "1,0,0") + "\t\t}\n\t}\n";
    // The child's origin is at (1,0,0) in its parent. The parent doubles it to (2,0,0), turns it
    // about Z to (0,2,0), then lifts it to (0,2,5).
    const ScenePtr scene = load(modelDocument(p70("Lcl Translation", "0,0,5") + p70("Lcl Rotation", "0,0,90") +
                                                  p70("Lcl Scaling", "2,2,2"),
                                              child, "\tC: \"OO\",2,1\n\tC: \"OO\",1,0\n"));
    ASSERT_TRUE(scene);
    const fbxdoc::Object& c = nodeOf(*scene, 2);
    ASSERT_EQ(c.parent, &nodeOf(*scene, 1));
    expectNear(apply(c.getGlobalTransform(), {0, 0, 0}), {0, 2, 5}, "child origin");
}

}  // namespace

namespace {

// A call per ancestor, in loading or in evaluation, could exhaust the stack at this depth.
TEST(Transforms, DeepParentChainsNeedNoDeepRecursion) {
    // 20000 nodes, each hung under the previous one and moved 1 along X.
    constexpr int64_t count = 20000;
    std::vector<fbxtest::Node> models;
    std::vector<fbxtest::Node> links;
    for (int64_t id = 1; id <= count; ++id) {
        models.push_back(fbxtest::Node{
            "Model",
            {fbxtest::L(id), fbxtest::S("n"), fbxtest::S("Null")},
            {fbxtest::Node{"Properties70", {}, {fbxtest::P70("Lcl Translation", "Lcl Translation",
                                                             {fbxtest::D(1), fbxtest::D(0), fbxtest::D(0)})}}}});
        // Node 1 is linked to id 0, the root, and each later node to the id before it, so a node's
        // depth equals its id.
        links.push_back(fbxtest::Node{"C", {fbxtest::S("OO"), fbxtest::L(id), fbxtest::L(id - 1)}, {}});
    }
    const fbxtest::ScenePtr scene = fbxtest::load(fbxtest::buildBinary(
        {fbxtest::Node{"Objects", {}, std::move(models)}, fbxtest::Node{"Connections", {}, std::move(links)}}, 7400));
    ASSERT_TRUE(scene);
    const fbxdoc::Object& deepest = *scene->object_map.find(count)->object;
    EXPECT_EQ(deepest.depth, count);
    // Whole numbers of this size are exact in double, so adding up 20000 steps of 1 loses nothing.
    EXPECT_DOUBLE_EQ(deepest.getGlobalTransform().m[12], static_cast<double>(count));
}

}  // namespace
