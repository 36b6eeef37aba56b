// Node-attribute dispatch, lights and cameras of the FBX importer, from small text files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <utility>
#include <vector>

#include "fbx_test_files.h"
#include "objects3d/model_data.h"
#include "objects3d/scene_node.h"
#include "util/camera/camera.h"
#include "util/data/data.h"
#include "util/light/light.h"

namespace {

using namespace fbxtest;

// A model of the class with one node attribute (id 10) of the same class holding `entries`.
std::string AttributeDocument(const std::string& kind, const std::string& entries, const std::string& modelBody = "",
                              const Settings& settings = {}) {
    // The entries go in as given, without a Properties70 block around them. Callers add that with
    // Properties, which lets the fatal cases build an attribute that has none.
    const std::string objects = Model(1, "thing", kind, modelBody) + "\tNodeAttribute: 10, \"NodeAttribute::attr\", \"" +
                                kind + "\" {\n" + entries + "\t}\n";
    // Links the model to the root, id 0, and the attribute to the model. The second link is how
    // the importer finds the light or camera data of a model.
    return Document(settings, objects, "\tC: \"OO\",1,0\n\tC: \"OO\",10,1\n");
}

class FbxAttributesTest : public testing::Test {
protected:
    void SetUp() override { g_dataFileMode = 0; }
    Files _files;
};

TEST_F(FbxAttributesTest, NodesDispatchOnTheirKind) {
    // Neither the Null models nor the LimbNode have an attribute object; they still have to become
    // nodes, so that the children below them keep their place.
    const std::string objects = Model(1, "empty", "Null") + Model(2, "bone", "LimbNode") +
                                Model(3, "inner", "Null", Properties(Translation("0,0,100")));
    ModelData model;
    // The connections form a chain: 1 under the root, 2 under 1, 3 under 2.
    fbx::ImportFBX(_files.Write(Document({}, objects, "\tC: \"OO\",1,0\n\tC: \"OO\",2,1\n\tC: \"OO\",3,2\n")), model);
    const SceneNode* empty = FindNode(model, "empty");
    const SceneNode* bone = FindNode(model, "bone");
    const SceneNode* inner = FindNode(model, "inner");
    ASSERT_TRUE(empty && bone && inner);
    EXPECT_EQ(bone->parent, static_cast<int32_t>(empty->index));
    EXPECT_EQ(inner->parent, static_cast<int32_t>(bone->index));
    // An index of -1 says that the node has no light or camera.
    for (const SceneNode* node : {empty, bone, inner}) {
        EXPECT_TRUE(node->meshes.empty());
        EXPECT_EQ(node->light, -1);
        EXPECT_EQ(node->camera, -1);
    }
    // Column 3 holds the translation, so this is its z: 100 cm become 1 m.
    EXPECT_NEAR(inner->local_matrices[0][3][2], 1.0f, 1e-6f);
    EXPECT_TRUE(model.lights.empty() && model.cameras.empty());
}

TEST_F(FbxAttributesTest, LightRules) {
    struct Case {
        const char* name;
        std::string entries;
        // The number used by Light, which differs from the file's: 0 in the file is a point light
        // and gives 1, 1 is directional and gives 0, and the spot light is 2 in both.
        int32_t type;
        // No component is expected above 1. A brighter colour is divided by its largest component,
        // so 2, 1, 0.5 becomes 1, 0.5, 0.25.
        glm::vec3 color;
        // Takes up the factor removed from the colour: 1 times 2 gives 2, and the product of
        // colour and intensity stays as the file had it. Values up to 5 are expected unchanged,
        // which the cases for 4.9 and 5 pin down.
        float intensity;
        // In meters, so a decay start of 50 cm gives 0.5. A range of -1 stands for none, which is
        // also what a decay start of 0 has to give.
        float range;
        // Both cones are half angles in radians, measured from the axis, while the file gives the
        // full opening in degrees: 30 degrees become 15, or 0.2617994.
        float inner;
        float outer;
    };
    // A fresh Light supplies the cone angles expected when the file gives none, so the table
    // follows a change of those defaults.
    const Light defaults;
    const Case cases[] = {
        {"point light", P("LightType", "enum", "0"), 1, {1, 1, 1}, 1.0f, -1.0f, defaults.innerCone, defaults.outerCone},
        {"directional light", P("LightType", "enum", "1"), 0, {1, 1, 1}, 1.0f, -1.0f, defaults.innerCone,
         defaults.outerCone},
        // Blender writes a 40-degree cone with a quarter blend as 40 and 30: 20 and 15 degrees from the axis.
        {"spot light with whole-cone angles in degrees", P("LightType", "enum", "2") + P("OuterAngle", "Number", "40") +
                                                  P("InnerAngle", "double", "30"),
         2, {1, 1, 1}, 1.0f, -1.0f, 0.2617994f, 0.3490659f},
        {"large intensity on a log scale", P("Intensity", "Number", "100"), 1, {1, 1, 1}, 1.0f / 3.0f, -1.0f,
         defaults.innerCone, defaults.outerCone},
        {"intensity 5 kept", P("Intensity", "Number", "5"), 1, {1, 1, 1}, 5.0f, -1.0f, defaults.innerCone,
         defaults.outerCone},
        {"intensity 4.9 kept", P("Intensity", "double", "4.9"), 1, {1, 1, 1}, 4.9f, -1.0f, defaults.innerCone,
         defaults.outerCone},
        {"bright colour moves into the intensity", P("Color", "Color", "2,1,0.5") + P("Intensity", "Number", "1"), 1,
         {1, 0.5f, 0.25f}, 2.0f, -1.0f, defaults.innerCone, defaults.outerCone},
        {"white colour kept", P("Color", "Color", "1,1,1"), 1, {1, 1, 1}, 1.0f, -1.0f, defaults.innerCone,
         defaults.outerCone},
        {"decay start in centimeters", P("DecayStart", "Number", "50"), 1, {1, 1, 1}, 1.0f, 0.5f, defaults.innerCone,
         defaults.outerCone},
        {"decay start 0 is no range", P("DecayStart", "Number", "0"), 1, {1, 1, 1}, 1.0f, -1.0f, defaults.innerCone,
         defaults.outerCone},
        {"unknown entries are passed over", P("CastShadows", "bool", "1") + P("Fog", "Number", ""), 1, {1, 1, 1}, 1.0f,
         -1.0f, defaults.innerCone, defaults.outerCone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelData model;
        fbx::ImportFBX(_files.Write(AttributeDocument("Light", Properties(c.entries))), model);
        ASSERT_EQ(model.lights.size(), 1u);
        const SceneNode* node = FindNode(model, "thing");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->light, 0);
        const Light& light = *model.lights[0];
        EXPECT_EQ(light.name, LightName("thing"));  // "Model::" is the text form's class prefix
        // The light points down its own y axis before the node turns it. The w of 0 marks a
        // direction, so a node's translation leaves it alone.
        EXPECT_EQ(light.localDirection, glm::vec4(0, -1, 0, 0));
        EXPECT_EQ(light.type, c.type);
        EXPECT_LT(glm::length(light.color - c.color), 1e-6f);
        EXPECT_NEAR(light.intensity, c.intensity, 1e-5f);
        EXPECT_NEAR(light.range, c.range, 1e-6f);
        EXPECT_NEAR(light.innerCone, c.inner, 1e-5f);
        EXPECT_NEAR(light.outerCone, c.outer, 1e-5f);
    }
}

TEST_F(FbxAttributesTest, CameraPlanesAndPlacement) {
    // The planes are lengths and are scaled like positions: 10 cm and 4000 cm become 0.1 m and 40
    // m. The field of view is an angle and stays 40.
    const std::string entries = Properties(P("Position", "Vector", "0,0,500") + P("UpVector", "Vector", "0,1,0") +
                                           P("InterestPosition", "Vector", "0,0,0") + P("FieldOfView", "FieldOfView", "40") +
                                           P("NearPlane", "double", "10") + P("FarPlane", "double", "4000"));
    const std::string model90 = Properties(Translation("100,200,300") +
                                           "\t\t\tP: \"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\",0,90,0\n");
    struct Case {
        const char* name;
        Settings settings;
    };
    // The same document is read with both up axes. Only the setting differs, so a difference in
    // the pose comes from the axis conversion.
    Settings zUp;
    zUp.upAxis = 2;
    for (const Case& c : {Case{"Y up", {}}, Case{"Z up", zUp}}) {
        SCOPED_TRACE(c.name);
        ModelData model;
        fbx::ImportFBX(_files.Write(AttributeDocument("Camera", entries, model90, c.settings)), model);
        ASSERT_EQ(model.cameras.size(), 1u);
        const Camera& camera = *model.cameras[0];
        EXPECT_EQ(camera.name, "thing");
        EXPECT_FLOAT_EQ(camera.fovY, 40.0f);
        EXPECT_NEAR(camera.zNear, 0.1f, 1e-6f);
        EXPECT_NEAR(camera.zFar, 40.0f, 1e-4f);
        const SceneNode* thing = FindNode(model, "thing");
        // The camera hangs on an extra child node and not on the model's own node. The child can
        // hold the turn between the two camera conventions without changing the model's transform
        // or its other children.
        const SceneNode* fixup = FindNode(model, "camFixup");
        ASSERT_TRUE(thing && fixup);
        EXPECT_EQ(fixup->parent, static_cast<int32_t>(thing->index));
        EXPECT_EQ(fixup->camera, 0);
        // The renderer views through the camFixup node's world matrix; the starting pose agrees.
        glm::mat4 world(1.0f);
        // Climbs from the camera's node to the root, putting each parent's matrix on the left,
        // until a parent of -1 ends the loop. This includes the nodes above the model, so a Z-up
        // turn placed there counts too.
        for (int32_t n = static_cast<int32_t>(fixup->index); n >= 0; n = model.nodes[static_cast<size_t>(n)]->parent) {
            world = model.nodes[static_cast<size_t>(n)]->local_matrices[0] * world;
        }
        // A view matrix takes world space to camera space, so it is the inverse of the camera
        // node's world matrix.
        const glm::mat4 nodeView = glm::inverse(world);
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) EXPECT_NEAR(camera.view[col][row], nodeView[col][row], 1e-4f);
        }
        // Model rotated 90 degrees about the file's Y: its +X, where the camera looks, is the file's -Z,
        // which is down in a Z-up file.
        const glm::vec3 look = glm::normalize(camera.target - camera.eye);
        const glm::vec3 expected = c.settings.upAxis == 2 ? glm::vec3(0, -1, 0) : glm::vec3(0, 0, -1);
        EXPECT_LT(glm::length(look - expected), 1e-4f);
    }
}

TEST_F(FbxAttributesTest, FatalCases) {
    struct Case {
        const char* name;
        std::string text;
        // Read as a regular expression, which is why the parentheses in the expected texts are
        // escaped.
        std::string message;
    };
    // Two attributes connected to one model. Together with the model that has none, this fixes the
    // rule that a light model needs exactly one.
    const std::string twoResources =
        Document({}, Model(1, "thing", "Light") + "\tNodeAttribute: 10, \"NodeAttribute::a\", \"Light\" {\n\t}\n" +
                         "\tNodeAttribute: 11, \"NodeAttribute::b\", \"Light\" {\n\t}\n",
                 "\tC: \"OO\",1,0\n\tC: \"OO\",10,1\n\tC: \"OO\",11,1\n");
    // The checks cover the entries the importer reads: an empty Intensity is fatal here, while the
    // empty Fog entry in LightRules is passed over. The wrong-type cases hold usable values, such
    // as LightType 0 declared as "int", so it is the declared type alone that stops the import.
    const Case cases[] = {
        {"area light", AttributeDocument("Light", Properties(P("LightType", "enum", "3"))), "Unexpected light type 3"},
        {"light without Properties70",
         AttributeDocument("Light", "\t\tProperties60:  {\n\t\t\tProperty: \"LightType\", \"enum\", \"\",0\n\t\t}\n"),
         "Could not find applicable properties for light!"},
        {"camera without Properties70", AttributeDocument("Camera", ""), "Could not find applicable properties for camera!"},
        {"colour of two values", AttributeDocument("Light", Properties(P("Color", "Color", "1,0.5"))),
         "Property 'Color' has 2 of 3 values"},
        {"camera position without values", AttributeDocument("Camera", Properties(P("Position", "Vector", ""))),
         "Property 'Position' has 0 of 3 values"},
        {"intensity without value", AttributeDocument("Light", Properties(P("Intensity", "Number", ""))),
         "Property 'Intensity' has no value"},
        {"light type of another type", AttributeDocument("Light", Properties(P("LightType", "int", "0"))),
         "Property 'LightType' is of type 'int', expected 'enum' \\(light 'thing'\\)"},
        {"colour of another type", AttributeDocument("Light", Properties(P("Color", "Vector", "1,1,1"))),
         "Property 'Color' is of type 'Vector', expected 'Color' \\(light 'thing'\\)"},
        {"camera position of another type", AttributeDocument("Camera", Properties(P("Position", "Color", "1,1,1"))),
         "Property 'Position' is of type 'Color', expected 'Vector' \\(camera 'thing'\\)"},
        {"entry of three texts", AttributeDocument("Light", Properties("\t\t\tP: \"Color\", \"Color\", \"\"\n")),
         "Property entry 'Color' has 3 of its 4 leading texts \\(name, type, label, flags\\) \\(light 'thing'\\)"},
        {"light model without attribute", Document({}, Model(1, "thing", "Light"), "\tC: \"OO\",1,0\n"),
         "Unexpected number of Light resources: 0"},
        {"light model with two attributes", twoResources, "Unexpected number of Light resources: 2"},
        {"unknown class", Document({}, Model(1, "thing", "Marker"), "\tC: \"OO\",1,0\n"),
         "Got no idea what node attribute type 'Marker' is\nthis engine reads null models of class Light, Camera and "
         "Null only; model 'thing' is a Marker: remove it or export it as an empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written outside the fatal call, so the expected message can only come from
        // the import.
        const std::string path = _files.Write(c.text);
        ExpectFatal([&] {
                        ModelData model;
                        fbx::ImportFBX(path, model);
                    }, c.message);
    }
}

}  // namespace

namespace {

// A binary document in meters with a spot light model and a camera model; `colorValues` values
// in the light's colour entry.
std::vector<uint8_t> BinaryLightAndCamera(int colorValues) {
    BinaryWriter w;
    // A unit scale of 100 makes the file's unit one meter, so lengths below arrive unchanged.
    WriteGlobalSettings(w, 100.0);
    w.Open("Objects");
    w.EndProperties();
    // Writes one object element: id, name and class first, then a Properties70 block if there is a
    // body. The properties have to be ended before a nested element is opened, and each Open needs
    // its Close in reverse order.
    const auto object = [&w](const std::string& element, int64_t id, const std::string& name, const std::string& kind,
                             const std::function<void()>& body) {
        w.Open(element);
        w.Long(id);
        w.String(name);
        w.String(kind);
        w.EndProperties();
        // An empty std::function tests false, so the models passed with {} get no Properties70
        // block.
        if (body) {
            w.Open("Properties70");
            w.EndProperties();
            body();
            w.Close(true);
        }
        // The flag is true for elements that hold others, as with Objects and Properties70, and
        // false for a model written without a body.
        w.Close(static_cast<bool>(body));
    };
    // The length is spelled out because the name contains a zero byte: 4 + 2 + 5 = 11. Built from
    // the bare literal, the string would end after "Lamp" and lose the class part.
    object("Model", 1, std::string("Lamp\0\1Model", 11), "Light", {});
    object("NodeAttribute", 2, std::string("LampAttr\0\1NodeAttribute", 24), "Light", [&] {
        Setting(w, "LightType", "enum", [](BinaryWriter& b) { b.Int(2); });
        Setting(w, "Color", "Color", [colorValues](BinaryWriter& b) {
            // Gives 0, 0.5 and 1 for three values. With two the entry is one short, which the
            // importer must refuse.
            for (int i = 0; i < colorValues; ++i) b.Double(0.5 * i);
        });
        Setting(w, "Intensity", "Number", [](BinaryWriter& b) { b.Double(100.0); });
        Setting(w, "DecayStart", "Number", [](BinaryWriter& b) { b.Double(2.0); });
        Setting(w, "OuterAngle", "Number", [](BinaryWriter& b) { b.Double(0.5); });
    });
    object("Model", 3, std::string("Eye\0\1Model", 10), "Camera", {});
    object("NodeAttribute", 4, std::string("EyeAttr\0\1NodeAttribute", 23), "Camera", [&] {
        Setting(w, "FieldOfView", "FieldOfView", [](BinaryWriter& b) { b.Double(50.0); });
        Setting(w, "NearPlane", "double", [](BinaryWriter& b) { b.Double(0.5); });
        Setting(w, "FarPlane", "double", [](BinaryWriter& b) { b.Double(100.0); });
    });
    w.Close(true);
    // Each pair is child and parent: the models 1 and 3 sit under the root, with attribute 2 on
    // the light model and 4 on the camera model. It is written after Objects has been closed, as a
    // section of its own.
    WriteConnections(w, {{1, 0}, {2, 1}, {3, 0}, {4, 3}});
    return w.Finish();
}

// Copies byte for byte by range, so the zero bytes of the binary form stay in the string.
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST_F(FbxAttributesTest, BinaryLightAndCamera) {
    ModelData model;
    fbx::ImportFBX(_files.Write(Text(BinaryLightAndCamera(3))), model);
    const SceneNode* lamp = FindNode(model, "Lamp");
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(lamp->light, 0);
    const Light& light = *model.lights[0];
    // The light's name is in lower case while its node stays "Lamp", and the camera below keeps
    // "Eye". A lookup of a light by the node's name therefore has to convert it first.
    EXPECT_EQ(light.name, "lamp");
    EXPECT_EQ(light.type, 2);
    // The largest component is already 1, so nothing moves into the intensity.
    EXPECT_EQ(light.color, glm::vec3(0.0f, 0.5f, 1.0f));
    // The binary form must follow the same rules as the text form: 100 gives one third here as it
    // does in LightRules.
    EXPECT_NEAR(light.intensity, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(light.range, 2.0f, 1e-6f);
    EXPECT_NEAR(light.outerCone, 0.5f * 0.5f * 0.0174532925f, 1e-6f);  // a 0.5-degree cone
    ASSERT_EQ(model.cameras.size(), 1u);
    EXPECT_EQ(model.cameras[0]->name, "Eye");
    EXPECT_FLOAT_EQ(model.cameras[0]->fovY, 50.0f);
    // Stored in meters already, so 0.5 stays 0.5; in a centimeter file it would have become 0.005.
    EXPECT_FLOAT_EQ(model.cameras[0]->zNear, 0.5f);
    EXPECT_FLOAT_EQ(model.cameras[0]->zFar, 100.0f);

    // The same file with one colour value missing, to show that the count is checked for binary
    // entries with the same message as for text.
    const std::string shortColour = _files.Write(Text(BinaryLightAndCamera(2)));
    ExpectFatal([&] {
        ModelData broken;
        fbx::ImportFBX(shortColour, broken);
    }, "Property 'Color' has 2 of 3 values");
}

}  // namespace
