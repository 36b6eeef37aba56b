/*
 * Loads small FBX documents, written as ASCII text or built as binary, and checks the deformers
 * and poses that come out of them. A test joins object lines to connection lines and loads the
 * result. It then walks from mesh 0 through its skin or blend shape to the clusters, channels and
 * shapes, or looks an object up by id. Comparing the two routes by pointer shows which object a
 * link reached. A connection line names the child first and the parent second. A refused document
 * gives an empty ScenePtr, which the tests take as the sign of failure.
 */
#include "fbxdoc/skins.h"

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/geometry.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;
using Type = fbxdoc::Object::Type;

// Holds objects only, so a test must connect geometry 2 to model 1 itself before the mesh has a
// geometry. Ids 1 to 4 are taken; deformers and poses added after it use ids from 10 up.
const std::string mesh_and_geometry =
    "\tModel: 1, \"Model::m\", \"Mesh\" {\n\t}\n"
    "\tGeometry: 2, \"Geometry::g\", \"Mesh\" {\n\t}\n"
    "\tModel: 3, \"Model::bone\", \"LimbNode\" {\n\t}\n"
    "\tModel: 4, \"Model::tip\", \"LimbNode\" {\n\t}\n";

TEST(Skins, ClustersInConnectionOrderWithMatchedArrays) {
    const std::string objects = mesh_and_geometry +
                                "\tDeformer: 10, \"Deformer::skin\", \"Skin\" {\n\t}\n"
                                "\tDeformer: 11, \"SubDeformer::a\", \"Cluster\" {\n"
                                "\t\tIndexes: *3 {\n\t\t\ta: 0,1,2\n\t\t}\n"
                                "\t\tWeights: *2 {\n\t\t\ta: 0.5,0.25\n\t\t}\n"
                                "\t\tTransform: *16 {\n\t\t\ta: 1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1\n\t\t}\n"
                                "\t}\n"
                                "\tDeformer: 12, \"SubDeformer::b\", \"Cluster\" {\n\t}\n";
    // Cluster 12 is connected to the skin before cluster 11, the reverse of their order under
    // Objects. Cluster 0 must therefore be 12, which tells connection order from file order.
    const ScenePtr scene = load(asciiDocument(
        objects, "\tC: \"OO\",2,1\n\tC: \"OO\",10,2\n\tC: \"OO\",12,10\n\tC: \"OO\",11,10\n\tC: \"OO\",3,11\n"
                 "\tC: \"OO\",4,12\n"));
    ASSERT_TRUE(scene);
    const fbxdoc::Skin* skin = scene->getMesh(0)->getSkin();
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->getClusterCount(), 2);
    EXPECT_EQ(skin->getCluster(0), objectOf<fbxdoc::Cluster>(*scene, 12));
    const fbxdoc::Cluster* a = skin->getCluster(1);
    // Three indices and two weights: both cut to two, so walking one by the other stays inside.
    EXPECT_EQ(a->getIndicesCount(), 2);
    EXPECT_EQ(a->getWeightsCount(), 2);
    EXPECT_EQ(a->getWeights()[1], 0.25);
    // The translation is in elements 12 to 14, here 5, 6, 7, so element 13 is 6.
    EXPECT_EQ(a->getTransformMatrix().m[13], 6.0);
    EXPECT_EQ(a->getTransformLinkMatrix().m[0], 1.0);  // not in the file: identity
    EXPECT_EQ(a->getTransformLinkMatrix().m[12], 0.0);
    EXPECT_EQ(a->getLink(), objectOf<fbxdoc::Object>(*scene, 3));
    // Cluster 12 has neither Indexes nor Weights: it still loads, with a count of zero.
    EXPECT_EQ(skin->getCluster(0)->getIndicesCount(), 0);
}

// The argument is a whole property line with its tabs and newline, or empty to leave the
// percentage out. It is pasted inside the channel's braces, before FullWeights.
std::string blendShapeObjects(const std::string& deform_percent) {
    return mesh_and_geometry +
           "\tDeformer: 20, \"Deformer::shapes\", \"BlendShape\" {\n\t}\n"
           "\tDeformer: 21, \"SubDeformer::smile\", \"BlendShapeChannel\" {\n" +
           deform_percent +
           "\t\tFullWeights: *1 {\n\t\t\ta: 100\n\t\t}\n\t}\n"
           "\tGeometry: 22, \"Geometry::smile\", \"Shape\" {\n"
           "\t\tIndexes: *2 {\n\t\t\ta: 0,3\n\t\t}\n"
           "\t\tVertices: *6 {\n\t\t\ta: 0,1,0,0,2,0\n\t\t}\n\t}\n";
}

TEST(Skins, BlendShapesChannelsAndShapes) {
    // Each link hangs one level under the last: geometry 2 on model 1, blend shape 20 on the
    // geometry, channel 21 on the blend shape, shape 22 on the channel.
    const std::string links = "\tC: \"OO\",2,1\n\tC: \"OO\",20,2\n\tC: \"OO\",21,20\n\tC: \"OO\",22,21\n";
    const ScenePtr scene = load(asciiDocument(blendShapeObjects("\t\tDeformPercent: 50\n"), links));
    ASSERT_TRUE(scene);
    const fbxdoc::BlendShape* shapes = scene->getMesh(0)->getBlendShape();
    ASSERT_TRUE(shapes);
    ASSERT_EQ(shapes->getBlendShapeChannelCount(), 1);
    const fbxdoc::BlendShapeChannel* channel = shapes->getBlendShapeChannel(0);
    EXPECT_EQ(channel->getDeformPercent(), 50.0);
    ASSERT_EQ(channel->getShapeCount(), 1);
    const fbxdoc::Shape* shape = channel->getShape(0);
    // Six floats make two vertices, (0,1,0) and (0,2,0), matching the two indices 0 and 3. Entry 1
    // of both arrays therefore pairs index 3 with y = 2.
    EXPECT_EQ(shape->getVertexCount(), 2);
    EXPECT_EQ(shape->getIndexCount(), 2);
    EXPECT_EQ(shape->getIndices()[1], 3);
    EXPECT_EQ(shape->getVertices()[1].y, 2.0f);
    EXPECT_EQ(shape->getNormals(), nullptr);

    // A blend shape hung on a mesh model only has no geometry: refused.
    EXPECT_FALSE(load(asciiDocument(blendShapeObjects(""), "\tC: \"OO\",20,1\n\tC: \"OO\",21,20\n")));
    // A channel that no blend shape owns still loads.
    EXPECT_TRUE(load(asciiDocument(blendShapeObjects(""), "")));
}

TEST(Skins, BinaryDeformPercentTypes) {
    // Only the type of the percentage varies between the files. A float is widened to double and a
    // double is taken as it is, but an integer property makes the whole load fail.
    const auto file = [](const Prop& percent) {
        return buildBinary(
            {Node{"Objects",
                  {},
                  {Node{"Geometry", {L(2), S(objectName("g", "Geometry")), S("Mesh")}, {}},
                   Node{"Deformer", {L(20), S(objectName("b", "Deformer")), S("BlendShape")}, {}},
                   Node{"Deformer",
                        {L(21), S(objectName("c", "SubDeformer")), S("BlendShapeChannel")},
                        {Node{"DeformPercent", {percent}, {}}}}}},
             Node{"Connections",
                  {},
                  {Node{"C", {S("OO"), L(20), L(2)}, {}}, Node{"C", {S("OO"), L(21), L(20)}, {}}}}},
            7400);
    };
    const ScenePtr scene = load(file(F(50.0f)));
    ASSERT_TRUE(scene);
    EXPECT_EQ(objectOf<fbxdoc::BlendShapeChannel>(*scene, 21)->getDeformPercent(), 50.0);
    EXPECT_TRUE(load(file(D(12.5))));
    EXPECT_FALSE(load(file(L(50))));
}

TEST(Skins, PosesLinkTheirNode) {
    // Pose 30 lists two nodes and the checks expect the first, model 1 with its matrix of scale 2.
    // Pose 31 names the bone alone, and pose 32 names no node.
    const std::string objects = mesh_and_geometry +
                                "\tPose: 30, \"Pose::bind\", \"BindPose\" {\n"
                                "\t\tPoseNode:  {\n\t\t\tNode: 1\n"
                                "\t\t\tMatrix: *16 {\n\t\t\t\ta: 2,0,0,0,0,2,0,0,0,0,2,0,0,0,0,1\n\t\t\t}\n\t\t}\n"
                                "\t\tPoseNode:  {\n\t\t\tNode: 3\n\t\t}\n\t}\n"
                                "\tPose: 31, \"Pose::bone\", \"BindPose\" {\n"
                                "\t\tPoseNode:  {\n\t\t\tNode: 3\n\t\t}\n\t}\n"
                                "\tPose: 32, \"Pose::empty\", \"BindPose\" {\n\t}\n";
    const ScenePtr scene = load(asciiDocument(objects, "\tC: \"OO\",2,1\n"));
    ASSERT_TRUE(scene);
    const auto* bind = objectOf<fbxdoc::Pose>(*scene, 30);
    EXPECT_EQ(bind->getNode(), objectOf<fbxdoc::Object>(*scene, 1));
    EXPECT_EQ(bind->getMatrix().m[0], 2.0);
    // No connection line mentions the pose: the mesh gets it through the node id inside PoseNode.
    EXPECT_EQ(scene->getMesh(0)->getPose(), bind);
    EXPECT_EQ(objectOf<fbxdoc::Pose>(*scene, 31)->getNode(), objectOf<fbxdoc::Object>(*scene, 3));
    const auto* empty = objectOf<fbxdoc::Pose>(*scene, 32);
    EXPECT_EQ(empty->getNode(), nullptr);
    // Without a PoseNode the matrix is the identity, so a diagonal element is 1 and its neighbour
    // 0.
    EXPECT_EQ(empty->getMatrix().m[5], 1.0);
    EXPECT_EQ(empty->getMatrix().m[4], 0.0);
}

}  // namespace
