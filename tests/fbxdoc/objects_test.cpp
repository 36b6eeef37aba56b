/*
 * Checks how elements become typed objects, how those objects get their ids and how connections
 * link them. Element name and class string together select the type, and elements with no matching
 * type leave no object behind. Connections are then applied in file order, child first and parent
 * second, and a link that breaks a rule makes the whole load return null. Documents with numeric
 * ids use C lines, while the one that identifies objects by name uses Connect lines.
 */
#include "fbxdoc/objects.h"

#include <gtest/gtest.h>

#include "fbxdoc/animation.h"
#include "fbxdoc/geometry.h"
#include "fbxdoc/materials.h"
#include "fbxdoc/scene_loader.h"
#include "fbxdoc/skins.h"

namespace {

using namespace fbxtest;
using Type = fbxdoc::Object::Type;

// Declares 21 elements, three of which have no object type, and compares the rest with a table of
// expected types.
TEST(Objects, ElementNamesAndClassesMakeTheirKinds) {
    const std::string objects =
        "\tGeometry: 1, \"Geometry::g\", \"Mesh\" {\n\t}\n"
        "\tGeometry: 2, \"Geometry::s\", \"Shape\" {\n\t}\n"
        "\tGeometry: 3, \"Geometry::o\", \"Other\" {\n\t}\n"
        "\tMaterial: 4, \"Material::m\", \"\" {\n\t}\n"
        "\tModel: 5, \"Model::mesh\", \"Mesh\" {\n\t}\n"
        "\tModel: 6, \"Model::bone\", \"LimbNode\" {\n\t}\n"
        "\tModel: 7, \"Model::null\", \"Null\" {\n\t}\n"
        "\tNodeAttribute: 8, \"NodeAttribute::c\", \"Camera\" {\n\t}\n"
        "\tNodeAttribute: 9, \"NodeAttribute::l\", \"Light\" {\n\t}\n"
        "\tDeformer: 10, \"Deformer::k\", \"Cluster\" {\n\t}\n"
        "\tDeformer: 11, \"Deformer::s\", \"Skin\" {\n\t}\n"
        "\tDeformer: 12, \"Deformer::b\", \"BlendShape\" {\n\t}\n"
        "\tDeformer: 13, \"Deformer::c\", \"BlendShapeChannel\" {\n\t}\n"
        "\tAnimationStack: 14, \"AnimStack::a\", \"\" {\n\t}\n"
        "\tAnimationLayer: 15, \"AnimLayer::a\", \"\" {\n\t}\n"
        "\tAnimationCurve: 16, \"AnimCurve::\", \"\" {\n\t}\n"
        "\tAnimationCurveNode: 17, \"AnimCurveNode::T\", \"\" {\n\t}\n"
        "\tTexture: 18, \"Texture::t\", \"\" {\n\t}\n"
        "\tPose: 19, \"Pose::p\", \"BindPose\" {\n\t}\n"
        "\tVideo: 20, \"Video::v\", \"Clip\" {\n\t}\n"
        "\tUnknown: 21, \"x\", \"y\" {\n\t}\n";
    // The first id is the child and the second the parent, so this puts blend shape 12 under
    // geometry 1.
    const ScenePtr scene = load(asciiDocument(objects, "\tC: \"OO\",12,1\n"));
    ASSERT_TRUE(scene);
    // Ids 3, 20 and 21 are missing from the table on purpose; they are checked for null after the
    // loop.
    const std::pair<uint64_t, Type> expected[] = {
        {1, Type::GEOMETRY},       {2, Type::SHAPE},
        {4, Type::MATERIAL},       {5, Type::MESH},
        {6, Type::LIMB_NODE},      {7, Type::NULL_NODE},
        {8, Type::CAMERA},         {9, Type::LIGHT},
        {10, Type::CLUSTER},       {11, Type::SKIN},
        {12, Type::BLEND_SHAPE},   {13, Type::BLEND_SHAPE_CHANNEL},
        {14, Type::ANIMATION_STACK}, {15, Type::ANIMATION_LAYER},
        {16, Type::ANIMATION_CURVE}, {17, Type::ANIMATION_CURVE_NODE},
        {18, Type::TEXTURE},       {19, Type::POSE},
    };
    for (const auto& [id, type] : expected) {
        // The null check must be an ASSERT, since the next lines dereference the object. The
        // streamed id tells which row failed.
        ASSERT_NE(objectOf(*scene, id), nullptr) << id;
        EXPECT_EQ(objectOf(*scene, id)->getType(), type) << id;
        EXPECT_EQ(objectOf(*scene, id)->id, id);
    }
    // A geometry with an unknown class, a video and an unknown element name give no object, but
    // they don't stop the load either.
    EXPECT_EQ(objectOf(*scene, 3), nullptr);
    EXPECT_EQ(objectOf(*scene, 20), nullptr);
    EXPECT_EQ(objectOf(*scene, 21), nullptr);
    // 21 elements less the three without an object leave 18, one for each row of the table.
    EXPECT_EQ(scene->getAllObjectCount(), 18);
    // Only the Model of class Mesh counts as a mesh; the limb and null models don't. In the same
    // way the Shape element is left out of the geometry count below.
    EXPECT_EQ(scene->getMeshCount(), 1);
    EXPECT_EQ(scene->getGeometryCount(), 1);
    EXPECT_EQ(scene->getCameraCount(), 1);
    EXPECT_EQ(scene->getLightCount(), 1);
    EXPECT_EQ(scene->getAnimationStackCount(), 1);
    EXPECT_STREQ(objectOf(*scene, 6)->name, "Model::bone");
    EXPECT_TRUE(objectOf(*scene, 5)->is_node);
}

// Here objects have a name as their first property instead of a number, so the loader has to hand
// out ids itself.
TEST(Objects, NamedObjectsGetIdsInOrderOfFirstAppearance) {
    const std::string text =
        "FBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\n"
        "Objects:  {\n"
        "\tModel: \"Model::a\", \"Null\" {\n\t}\n"
        "\tModel: \"Model::b\", \"Null\" {\n\t}\n"
        "\tModel: \"Model::c\", \"Null\" {\n\t}\n"
        "}\n"
        "Connections:  {\n"
        "\tConnect: \"OO\", \"Model::b\", \"Model::a\"\n"
        "\tConnect: \"OO\", \"Model::a\", \"Scene\"\n"
        "}\n";
    const ScenePtr scene = load(text);
    ASSERT_TRUE(scene);
    // Ids start at 1 and follow the connections first, even though the Objects section comes
    // earlier in the text. Model::b is the first name in the connections and gets 1, Model::a gets
    // 2, and Model::c, which no connection mentions, gets 3.
    EXPECT_STREQ(objectOf(*scene, 1)->name, "Model::b");
    EXPECT_STREQ(objectOf(*scene, 2)->name, "Model::a");
    EXPECT_STREQ(objectOf(*scene, 3)->name, "Model::c");
    EXPECT_EQ(objectOf(*scene, 1)->parent, objectOf(*scene, 2));
    // The name Scene stands for the root. It uses up no id, or Model::c would not have got 3.
    EXPECT_EQ(objectOf(*scene, 2)->parent, scene->getRoot());
    uint64_t id = 0;
    // The element's first property is the string "Model::c", and readObjectId turns it into the id
    // assigned during loading.
    EXPECT_TRUE(scene->readObjectId(objectOf(*scene, 3)->element->first_property, id));
    EXPECT_EQ(id, 3u);
}

// One row of the link table: the connection lines to append and whether the document should still
// load.
struct LinkCase {
    const char* name;
    const char* connections;
    bool loads;
};

// The objects are the same in each case and only the connections change, so a null scene can be
// blamed on the links alone.
TEST(Objects, LinkFailures) {
    const std::string objects =
        "\tModel: 1, \"Model::m\", \"Mesh\" {\n\t}\n"
        "\tGeometry: 2, \"Geometry::a\", \"Mesh\" {\n\t}\n"
        "\tGeometry: 3, \"Geometry::b\", \"Mesh\" {\n\t}\n"
        "\tDeformer: 4, \"Deformer::k\", \"Cluster\" {\n\t}\n"
        "\tModel: 5, \"Model::bone\", \"LimbNode\" {\n\t}\n"
        "\tModel: 6, \"Model::other\", \"LimbNode\" {\n\t}\n"
        "\tDeformer: 7, \"Deformer::s1\", \"Skin\" {\n\t}\n"
        "\tDeformer: 8, \"Deformer::s2\", \"Skin\" {\n\t}\n"
        "\tDeformer: 9, \"Deformer::b1\", \"BlendShape\" {\n\t}\n"
        "\tDeformer: 10, \"Deformer::b2\", \"BlendShape\" {\n\t}\n"
        "\tDeformer: 11, \"Deformer::c\", \"BlendShapeChannel\" {\n\t}\n";
    // A slot that holds one object takes the same object again but refuses a different one: bone 5
    // twice on cluster 4 loads, bones 5 and 6 do not. The last case first attaches both blend
    // shapes to geometry 2, then puts channel 11 under each of them.
    const LinkCase cases[] = {
        {"one geometry", "\tC: \"OO\",2,1\n", true},
        {"second geometry", "\tC: \"OO\",2,1\n\tC: \"OO\",3,1\n", false},
        {"same bone twice", "\tC: \"OO\",5,4\n\tC: \"OO\",5,4\n", true},
        {"two bones", "\tC: \"OO\",5,4\n\tC: \"OO\",6,4\n", false},
        {"cluster in two skins", "\tC: \"OO\",4,7\n\tC: \"OO\",4,8\n", false},
        {"channel in two blend shapes", "\tC: \"OO\",9,2\n\tC: \"OO\",10,2\n\tC: \"OO\",11,9\n\tC: \"OO\",11,10\n",
         false},
    };
    for (const LinkCase& c : cases) {
        EXPECT_EQ(load(asciiDocument(objects, c.connections)) != nullptr, c.loads) << c.name;
    }
}

// Material and texture links depend on the order of the connection lines, not on the order in
// which the objects are declared.
TEST(Objects, MaterialsAndTexturesLinkInConnectionOrder) {
    const std::string objects =
        "\tModel: 1, \"Model::m\", \"Mesh\" {\n\t}\n"
        "\tMaterial: 2, \"Material::a\", \"\" {\n\t}\n"
        "\tMaterial: 3, \"Material::b\", \"\" {\n\t}\n"
        "\tTexture: 4, \"Texture::t1\", \"\" {\n\t}\n"
        "\tTexture: 5, \"Texture::t2\", \"\" {\n\t}\n"
        "\tTexture: 6, \"Texture::t3\", \"\" {\n\t}\n";
    const std::string connections =
        "\tC: \"OO\",3,1\n\tC: \"OO\",2,1\n"
        "\tC: \"OP\",4,2, \"DiffuseColor\"\n\tC: \"OP\",5,2, \"DiffuseColor\"\n"
        "\tC: \"OP\",6,2, \"Bump\"\n\tC: \"OP\",6,2, \"EmissiveColor\"\n";
    const ScenePtr scene = load(asciiDocument(objects, connections));
    ASSERT_TRUE(scene);
    const auto* mesh = static_cast<const fbxdoc::Mesh*>(objectOf(*scene, 1));
    ASSERT_EQ(mesh->getMaterialCount(), 2);
    // Material 3 is connected before material 2 and so takes index 0, although it is declared
    // later. Sorting the connections would change these indices.
    EXPECT_EQ(mesh->getMaterial(0), objectOf(*scene, 3));
    EXPECT_EQ(mesh->getMaterial(1), objectOf(*scene, 2));
    const auto* material = static_cast<const fbxdoc::Material*>(objectOf(*scene, 2));
    // Textures 4 and 5 both ask for the diffuse slot. The first one stays and the second neither
    // replaces it nor fails the load.
    EXPECT_EQ(material->getTexture(fbxdoc::DIFFUSE), objectOf(*scene, 4));
    EXPECT_EQ(material->getTexture(fbxdoc::EMISSIVE), objectOf(*scene, 6));
    // "Bump" does not fill the normal slot. The connection is passed over, and the same texture 6
    // still reaches the emissive slot through its next line.
    EXPECT_EQ(material->getTexture(fbxdoc::NORMAL), nullptr);
}

}  // namespace
