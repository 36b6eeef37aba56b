/*
 * Checks what a load makes of a document as a whole: version, object names and order, parents and
 * depths, connections, takes, global settings and header fields. Most documents are binary ones
 * put together with the builder, with model, oo and loadModels for the common shape of models plus
 * links; the empty, version and header cases are text. A refused document shows as a null
 * ScenePtr, so refusals are plain EXPECT_FALSE checks, and the last test calls loadScene itself to
 * get at the error text.
 */
#include "fbxdoc/load_scene.h"

#include <cstring>

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;

Node model(int64_t id, const std::string& name, const std::string& kind = "Null") {
    return Node{"Model", {L(id), S(objectName(name, "Model")), S(kind)}, {}};
}

// Links child to parent; a target id of 0 means the root.
Node oo(int64_t from, int64_t to) {
    return Node{"C", {S("OO"), L(from), L(to)}, {}};
}

ScenePtr loadModels(std::vector<Node> models, std::vector<Node> links, uint32_t version = 7400) {
    return load(buildBinary({Node{"Objects", {}, std::move(models)}, Node{"Connections", {}, std::move(links)}},
                            version));
}

// No Objects node means no root and a null object list, while the settings are still there with
// their defaults. A frame rate of -1 says that none is known.
TEST(LoadScene, EmptyBufferIsAnEmptyAsciiDocument) {
    const ScenePtr scene = load(std::string());
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getRootElement()->child, nullptr);
    EXPECT_EQ(scene->version, 0u);
    EXPECT_EQ(scene->getRoot(), nullptr);
    EXPECT_EQ(scene->getAllObjects(), nullptr);
    EXPECT_EQ(scene->getAllObjectCount(), 0);
    EXPECT_EQ(scene->getSceneFrameRate(), -1.0f);
    EXPECT_EQ(scene->getGlobalSettings()->UpAxis, 1);
}

TEST(LoadScene, AsciiVersionComesFromTheHeader) {
    const ScenePtr scene = load(std::string("FBXHeaderExtension:  {\n\tFBXVersion: 7300\n}\n"));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->version, 7300u);
    // One leading space is enough for the text to be refused.
    EXPECT_FALSE(load(std::string(" FBXHeaderExtension:  {\n}\n")));
}

TEST(LoadScene, ObjectNamesFollowTheVersionRule) {
    const std::string long_name(200, 'n');
    // Objects 1, 2 and 4 are counted; the root is not in the list. Names stop at the zero byte
    // that objectName puts in, so 1 is "Cube", and are cut to 127 characters, so the 200 of object
    // 2 do not fit.
    const ScenePtr scene = loadModels(
        {model(1, "Cube"), model(2, long_name), Node{"Model", {L(3)}, {}}, Node{"Model", {L(4), S("x")}, {}}}, {});
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getAllObjectCount(), 3);  // the model without a second property makes nothing
    EXPECT_STREQ(scene->object_map.find(1)->object->name, "Cube");
    EXPECT_EQ(std::strlen(scene->object_map.find(2)->object->name), 127u);
    // The id still has its map entry, with a null object: a find that succeeds does not yet mean
    // there is an object.
    EXPECT_EQ(scene->object_map.find(3)->object, nullptr);
    EXPECT_STREQ(scene->object_map.find(4)->object->name, "x");
    EXPECT_STREQ(scene->getRoot()->name, "RootNode");
    EXPECT_TRUE(scene->getRoot()->is_node);
}

TEST(LoadScene, ObjectsAreListedInIdMapSlotOrder) {
    // Ids 0..2 would sit in slots 0..2; ids chosen so that slot order differs from file order.
    std::vector<Node> models;
    for (int64_t id : {50, 10, 40, 20, 30}) {
        models.push_back(model(id, "m" + std::to_string(id)));
    }
    const ScenePtr scene = loadModels(models, {});
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getAllObjectCount(), 5);
    // Holds slot + 1 so that 0 can mean no slot yet; an object in slot 0 then passes as 1 > 0.
    uint64_t previous_slot = 0;
    for (int i = 0; i < 5; ++i) {
        const uint64_t id = scene->getAllObjects()[i]->id;
        uint64_t slot = 0;
        // Has no end test: it counts on the id of a listed object being in an occupied slot.
        while (!(scene->object_map.slots[slot].occupied && scene->object_map.slots[slot].key == id)) {
            ++slot;
        }
        EXPECT_GT(slot + 1, previous_slot) << "object " << i;
        previous_slot = slot + 1;
    }
}

TEST(LoadScene, ParentsDepthsAndCycles) {
    // The chain is root, a, b, c, with depths 0 to 3. d is linked to the root and then to b, and
    // so ends up at depth 3 beside c.
    const ScenePtr scene = loadModels({model(1, "a"), model(2, "b"), model(3, "c"), model(4, "d")},
                                      {oo(1, 0), oo(2, 1), oo(3, 2), oo(4, 0), oo(4, 2)});
    ASSERT_TRUE(scene);
    const auto object = [&](uint64_t id) { return scene->object_map.find(id)->object; };
    EXPECT_EQ(object(1)->parent, scene->getRoot());
    EXPECT_EQ(object(3)->parent, object(2));
    EXPECT_EQ(object(4)->parent, object(2));  // the later connection wins
    EXPECT_EQ(scene->getRoot()->depth, 0);
    EXPECT_EQ(object(1)->depth, 1);
    EXPECT_EQ(object(3)->depth, 3);
    EXPECT_EQ(object(4)->depth, 3);

    // A model under itself, two under each other, and a model that is outside the loop but whose
    // parents lead into it: following parents would not end in any of them, and the load fails.
    EXPECT_FALSE(loadModels({model(1, "a")}, {oo(1, 1)}));
    EXPECT_FALSE(loadModels({model(1, "a"), model(2, "b")}, {oo(1, 2), oo(2, 1)}));
    EXPECT_FALSE(loadModels({model(1, "a"), model(2, "b"), model(3, "c")}, {oo(1, 2), oo(2, 3), oo(3, 2)}));
}

TEST(LoadScene, ConnectionsTakesAndSettings) {
    // Times are stored in ticks and come out in seconds, so two seconds' worth of ticks reads as
    // 2.0.
    Node settings{"GlobalSettings",
                  {},
                  {Node{"Properties70",
                        {},
                        {P70("UpAxis", "int", {I(2)}), P70("TimeMode", "enum", {I(6)}),
                         P70("UnitScaleFactor", "double", {D(2.54)}),
                         P70("TimeSpanStop", "KTime", {L(fbxdoc::time_units_per_second * 2)})}}}};
    Node takes{"Takes",
               {},
               {Node{"Take", {S("A")}, {Node{"LocalTime", {L(0), L(fbxdoc::time_units_per_second)}, {}}}},
                Node{"Take", {S("B")}, {}}}};
    Node connections{"Connections",
                     {},
                     {oo(1, 0), Node{"C", {S("OP"), L(5), L(6), S("DiffuseColor")}, {}},
                      Node{"C", {S("PP"), L(7), S("a"), L(8), S("b")}, {}}}};
    const ScenePtr scene = load(buildBinary({settings, takes, Node{"Objects", {}, {model(1, "a")}}, connections}, 7400));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->settings.UpAxis, 2);
    EXPECT_FLOAT_EQ(scene->settings.UnitScaleFactor, 2.54f);
    EXPECT_DOUBLE_EQ(scene->settings.TimeSpanStop, 2.0);
    EXPECT_EQ(scene->getSceneFrameRate(), 30.0f);
    ASSERT_NE(scene->getTake("A"), nullptr);
    EXPECT_DOUBLE_EQ(scene->getTake("A")->local_time_to, 1.0);
    // A take without LocalTime has an end time of zero.
    EXPECT_EQ(scene->getTake("B")->local_time_to, 0.0);
    EXPECT_EQ(scene->getTake("C"), nullptr);
    ASSERT_EQ(scene->connections.count, 3u);
    EXPECT_EQ(str(scene->connections[1].to_property), "DiffuseColor");
    EXPECT_EQ(scene->connections[2].type, fbxdoc::Connection::PROPERTY_PROPERTY);
    // OO and OP ids get map entries, PP ids none.
    EXPECT_NE(scene->object_map.find(5), nullptr);
    EXPECT_EQ(scene->object_map.find(7), nullptr);

    // Refused in turn: an unknown connection type, an OP link without its property name, a take
    // named by an integer, and an object id stored as a double.
    EXPECT_FALSE(load(buildBinary({Node{"Connections", {}, {Node{"C", {S("OX"), L(1), L(2)}, {}}}}}, 7400)));
    EXPECT_FALSE(load(buildBinary({Node{"Connections", {}, {Node{"C", {S("OP"), L(1), L(2)}, {}}}}}, 7400)));
    EXPECT_FALSE(load(buildBinary({Node{"Takes", {}, {Node{"Take", {I(1)}, {}}}}}, 7400)));
    EXPECT_FALSE(load(buildBinary({Node{"Objects", {}, {Node{"Model", {D(1), S("a"), S("b")}, {}}}}}, 7400)));
}

}  // namespace

namespace {

using namespace fbxtest;

// A document whose global settings hold one "TimeMode" (and a custom rate of 12.5).
ScenePtr withTimeMode(int32_t mode, uint32_t version = 7400) {
    // Entries after version 6100 have four strings before the value, older ones three, so a reader
    // must pick the value's position by version.
    const bool long_entries = version > 6100;
    const auto entry = [&](const std::string& name, Prop value) {
        Node n{"P", {S(name), S("t"), S("")}, {}};
        if (long_entries) {
            n.props.push_back(S("A"));
        }
        n.props.push_back(std::move(value));
        return n;
    };
    return load(buildBinary({Node{"GlobalSettings",
                                  {},
                                  {Node{"Properties70",
                                        {},
                                        {entry("CustomFrameRate", D(12.5)), entry("TimeMode", I(mode))}}}}},
                            version));
}

TEST(GlobalSettings, FrameRateFollowsTheTimeMode) {
    // Mode 14 takes the custom rate, which is in the file for the other modes too and must not
    // leak into them. Modes 15 and -1 are unknown and give -1.
    const std::pair<int32_t, float> table[] = {{0, 14.0f},  {1, 120.0f}, {3, 60.0f},        {6, 30.0f},
                                               {7, 30.0f},  {8, 29.970026f}, {10, 25.0f},    {11, 24.0f},
                                               {12, 1000.0f}, {13, 23.976f}, {14, 12.5f},    {15, -1.0f},
                                               {-1, -1.0f}};
    for (const auto& [mode, fps] : table) {
        const ScenePtr scene = withTimeMode(mode);
        ASSERT_TRUE(scene);
        // Compared exactly, so the table has to hold the same floats the reader returns, such as
        // 29.970026f for mode 8.
        EXPECT_EQ(scene->getSceneFrameRate(), fps) << mode;
    }
    // Version 6100 files keep the value at the fourth property.
    const ScenePtr old = withTimeMode(10, 6100);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->getGlobalSettings()->TimeMode, 10);
    EXPECT_EQ(old->getSceneFrameRate(), 25.0f);
}

TEST(HeaderInfo, SceneInfoAndHeaderFields) {
    const std::string with_info =
        "FBXHeaderExtension:  {\n"
        "\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n\tCreator: \"a tool\"\n"
        "\tSceneInfo: \"SceneInfo::GlobalInfo\", \"UserData\" {\n"
        "\t\tProperties70:  {\n"
        "\t\t\tP: \"LastSaved|ApplicationName\", \"KString\", \"\", \"\", \"Modeller\"\n"
        "\t\t}\n\t}\n}\n";
    const ScenePtr scene = load(with_info);
    ASSERT_TRUE(scene);
    const fbxdoc::HeaderInfo* h = scene->getHeaderInfo();
    EXPECT_EQ(h->FBXHeaderVersion, 1003);
    EXPECT_EQ(h->FBXVersion, 7400);
    EXPECT_STREQ(h->Creator, "a tool");
    EXPECT_STREQ(h->LastSavedApplicationName, "Modeller");
    // A field the file lacks stays null, not an empty string.
    EXPECT_EQ(h->OriginalApplicationName, nullptr);

    // A "SceneInfo" without property lists ends the header parse: "Creator" stays unread.
    const ScenePtr bare = load(std::string("FBXHeaderExtension:  {\n\tCreator: \"a tool\"\n"
                                           "\tSceneInfo: \"SceneInfo::GlobalInfo\" {\n\t}\n}\n"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getHeaderInfo()->Creator, nullptr);
}

}  // namespace

// An array of 800 kB claiming 800 MB (the most its length allows): the file would unfold a
// thousand times over before the stream turns out not to hold it.
TEST(LoadScene, CompressedArraysClaimingFarMoreThanTheFileAreRefused) {
    // The claim is 100000000 doubles, 800 MB. The limit for a file of about 0.8 MB is 64 x 0.8 MB
    // + 64 MiB, roughly 118 MB, so the claim is far beyond it.
    const std::vector<uint8_t> payload(800000, 0);
    const Node geometry{"Geometry",
                        {L(2), S(objectName("g", "Geometry")), S("Mesh")},
                        {Node{"Vertices", {rawArray('d', 100000000, 1, payload)}, {}},
                         Node{"PolygonVertexIndex", {arrayI({0, 1, -3})}, {}}}};
    const std::vector<uint8_t> bytes = buildBinary({Node{"Objects", {}, {geometry}}}, 7400);
    std::string error;
    // Called directly for the error text, which is compared in full so that a refusal for some
    // other reason fails the test.
    fbxdoc::IScene* scene = fbxdoc::loadScene(bytes.data(), bytes.size(), &error);
    EXPECT_EQ(scene, nullptr);
    EXPECT_EQ(error, "its compressed arrays would inflate to more than 64 x the file's size + 64 MiB");
}
