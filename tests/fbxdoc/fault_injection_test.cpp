// Damaged files of every kind must give a clear refusal (null) or a scene that reads safely: never a
// crash, a hang or a huge allocation. Run under AddressSanitizer and UndefinedBehaviorSanitizer; the
// allocation limit below turns any huge allocation into a test failure.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/fuzz_targets.h"
#include "fbxdoc/scene_loader.h"

// The AddressSanitizer runtime looks this function up by its exact name at startup, so it needs C
// linkage and must not be renamed. With allocator_may_return_null=0, a request above 256 MB ends
// the run with a report and does not return null. In a build without the sanitizer nothing calls
// it.
extern "C" const char* __asan_default_options() {
    return "max_allocation_size_mb=256:allocator_may_return_null=0";
}

namespace {

using namespace fbxtest;

// Builds a small intact file whose parts give damage something to hit: typed properties, nested
// elements, connections, a take, and arrays of four element types. One array is stored raw
// (encoding 0) and the others are zlib streams (encoding 1), so changed bytes land both in plain
// numbers and in compressed data.
std::vector<uint8_t> sampleFile(uint32_t version) {
    std::vector<double> positions;
    for (int i = 0; i < 24; ++i) {
        positions.push_back(i * 0.5);
    }
    Node header{"FBXHeaderExtension", {}, {Node{"FBXVersion", {I(static_cast<int32_t>(version))}, {}}}};
    Node settings{"GlobalSettings", {}, {Node{"Properties70", {}, {P70("UpAxis", "int", {I(1)})}}}};
    Node objects{"Objects",
                 {},
                 {Node{"Model",
                       {L(10), S(objectName("Cube", "Model")), S("Null")},
                       {Node{"Properties70", {}, {P70("Lcl Translation", "Lcl Translation", {D(1), D(2), D(3)})}}}},
                  Node{"Model", {L(11), S(objectName("Bone", "Model")), S("LimbNode")}, {}},
                  Node{"Data",
                       {L(12), S("d"), S("x")},
                       {Node{"Vertices", {arrayD(positions, 1)}, {}},
                        Node{"Indices", {arrayI({0, 1, 2, -4, 4, 5, -7}, 0)}, {}},
                        Node{"Floats", {arrayF({1, 2, 3, 4, 5, 6}, 1)}, {}},
                        Node{"Times", {arrayL({0, 1000, 2000}, 1)}, {}}}}}};
    // Object 11 hangs under 10, and 10 under id 0. A changed id byte can make a link name an
    // absent object or close a loop, which walking up the parents has to survive.
    Node connections{"Connections", {}, {Node{"C", {S("OO"), L(10), L(0)}, {}}, Node{"C", {S("OO"), L(11), L(10)}, {}}}};
    Node takes{"Takes", {}, {Node{"Take", {S("T")}, {Node{"LocalTime", {L(0), L(100)}, {}}}}}};
    return buildBinary({header, settings, objects, connections, takes}, version);
}

// Calls check once for each damaged variant. A file of n bytes gives n truncations, n flips and n
// - 3 patches, so check runs 3n - 3 times, and the running time grows with the square of the file
// size when each check reads the whole file.
void forEachDamage(const std::vector<uint8_t>& file, const std::function<void(const std::vector<uint8_t>&)>& check) {
    // Every truncation.
    for (size_t size = 0; size < file.size(); ++size) {
        check(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)));
    }
    // At every place a flipped byte, and a length, count or offset patched to a huge or small value
    // (the flips and values taking turns from place to place).
    const uint8_t masks[] = {0x01, 0x80, 0xff};
    const uint32_t values[] = {0xffffffffu, 0x7fffffffu, 0x10000000u, 0u, 1u};
    // One working copy is changed, checked and restored, so each variant differs from the intact
    // file in one place only. The same buffer is reused, so check must not hold on to it after
    // returning.
    std::vector<uint8_t> damaged = file;
    for (size_t i = 0; i < file.size(); ++i) {
        // The masks repeat every 3 places and the values every 5, so all 15 pairings turn up
        // within 15 places. Place 4, for example, gets mask 0x80 and value 1.
        damaged[i] = file[i] ^ masks[i % 3];
        check(damaged);
        damaged[i] = file[i];
        // The last three places have no room for a 4-byte patch and get the flip alone.
        if (i + 4 <= file.size()) {
            std::memcpy(damaged.data() + i, &values[i % 5], 4);
            check(damaged);
            std::memcpy(damaged.data() + i, file.data() + i, 4);
        }
    }
}

class BinaryFaults : public testing::TestWithParam<uint32_t> {};

TEST_P(BinaryFaults, DamagedFilesAreRefusedOrReadSafely) {
    const std::vector<uint8_t> file = sampleFile(GetParam());
    ASSERT_TRUE(load(file));
    size_t loaded = 0;
    size_t refused = 0;
    forEachDamage(file, [&](const std::vector<uint8_t>& bytes) {
        // The scene is local to the lambda, so it is gone before forEachDamage changes the bytes
        // again.
        ScenePtr scene = load(bytes);
        if (scene) {
            ++loaded;
            exerciseScene(*scene);
        } else {
            ++refused;
        }
    });
    // Both outcomes have to occur. If every variant were refused, exerciseScene would never run;
    // if none were, the damage would not be reaching the reader's checks.
    EXPECT_GT(refused, 0u);
    EXPECT_GT(loaded, 0u);
}

// 7400 has 32-bit record fields and 7500 has 64-bit ones, so in the second layout a 4-byte patch
// can change just the upper or lower half of an offset.
INSTANTIATE_TEST_SUITE_P(Layouts, BinaryFaults, testing::Values(7400u, 7500u));

// An ASCII document that reaches every object parser.
const char* const ascii_sample =
    "FBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\n"
    "Objects:  {\n"
    "\tModel: 1, \"Model::m\", \"Mesh\" {\n\t\tProperties70:  {\n"
    "\t\t\tP: \"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\",0,90,0\n\t\t}\n\t}\n"
    "\tGeometry: 2, \"Geometry::g\", \"Mesh\" {\n"
    "\t\tVertices: *12 {\n\t\t\ta: 0,0,0,1,0,0,1,1,0,0,1,0\n\t\t}\n"
    "\t\tPolygonVertexIndex: *6 {\n\t\t\ta: 0,1,2,-4,3,-1\n\t\t}\n"
    "\t\tLayerElementNormal: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
    "\t\t\tReferenceInformationType: \"Direct\"\n\t\t\tNormals: *6 {\n\t\t\t\ta: 0,0,1,0,0,1\n\t\t\t}\n\t\t}\n"
    "\t\tLayerElementUV: 0 {\n\t\t\tMappingInformationType: \"ByVertice\"\n"
    "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tUV: *4 {\n\t\t\t\ta: 0,0,1,1\n\t\t\t}\n"
    "\t\t\tUVIndex: *4 {\n\t\t\t\ta: 0,1,1,0\n\t\t\t}\n\t\t}\n"
    "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
    "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tMaterials: *2 {\n\t\t\t\ta: 0,1\n\t\t\t}\n\t\t}\n"
    "\t}\n"
    "\tMaterial: 3, \"Material::a\", \"\" {\n\t\tProperties70:  {\n"
    "\t\t\tP: \"DiffuseColor\", \"Color\", \"\", \"A\",0.5,0.5,0.5\n\t\t}\n\t}\n"
    "\tMaterial: 4, \"Material::b\", \"\" {\n\t}\n"
    "\tTexture: 5, \"Texture::t\", \"\" {\n\t\tMedia: \"Video::v\"\n\t}\n"
    "\tVideo: 6, \"Video::v\", \"Clip\" {\n\t\tFilename: \"v.png\"\n\t\tContent: , \"aGVsbG8=\"\n\t}\n"
    "\tNodeAttribute: 7, \"NodeAttribute::l\", \"Light\" {\n\t}\n"
    "\tNodeAttribute: 8, \"NodeAttribute::c\", \"Camera\" {\n\t}\n"
    "\tDeformer: 9, \"Deformer::s\", \"Skin\" {\n\t}\n"
    "\tDeformer: 10, \"Deformer::k\", \"Cluster\" {\n\t\tIndexes: *2 {\n\t\t\ta: 0,3\n\t\t}\n"
    "\t\tWeights: *2 {\n\t\t\ta: 1,0.5\n\t\t}\n\t}\n"
    "\tModel: 11, \"Model::bone\", \"LimbNode\" {\n\t}\n"
    "\tAnimationStack: 12, \"AnimStack::s\", \"\" {\n\t}\n"
    "\tAnimationLayer: 13, \"AnimLayer::l\", \"\" {\n\t}\n"
    "\tAnimationCurveNode: 14, \"AnimCurveNode::T\", \"\" {\n\t}\n"
    "\tAnimationCurve: 15, \"AnimCurve::\", \"\" {\n\t\tKeyTime: *2 {\n\t\t\ta: 0,46186158000\n\t\t}\n"
    "\t\tKeyValueFloat: *2 {\n\t\t\ta: 0,10\n\t\t}\n\t}\n"
    "}\n"
    "Connections:  {\n"
    "\tC: \"OO\",1,0\n\tC: \"OO\",2,1\n\tC: \"OO\",3,1\n\tC: \"OO\",4,1\n\tC: \"OP\",5,3, \"DiffuseColor\"\n"
    "\tC: \"OO\",7,1\n\tC: \"OO\",9,2\n\tC: \"OO\",10,9\n\tC: \"OO\",11,10\n\tC: \"OO\",11,0\n"
    "\tC: \"OO\",13,12\n\tC: \"OO\",14,13\n\tC: \"OP\",14,11, \"Lcl Translation\"\n\tC: \"OP\",15,14, \"d|X\"\n"
    "}\n"
    "Takes:  {\n\tTake: \"s\" {\n\t\tLocalTime: 0,46186158000\n\t}\n}\n";

// The sample's index list 0,1,2,-4,3,-1 closes a polygon at each negative entry, which stores the
// bitwise complement of the index: -4 is 3 and -1 is 0. That gives a quad 0,1,2,3 and a polygon of
// only two corners, 3,0, so even the intact text holds an unusual shape. Object 11 is also
// connected to two parents, 10 and 0.
TEST(TextFaults, DamagedTextsAreRefusedOrReadSafely) {
    const std::string text = ascii_sample;
    ScenePtr intact = load(text);
    ASSERT_TRUE(intact);
    // The intact scene is walked first, so a failure further down can be put down to the damage.
    exerciseScene(*intact);
    size_t loaded = 0;
    const auto check = [&](const std::string& damaged) {
        ScenePtr scene = load(damaged);
        if (scene) {
            ++loaded;
            exerciseScene(*scene);
        }
    };
    for (size_t size = 0; size < text.size(); ++size) {
        check(text.substr(0, size));
    }
    std::string damaged = text;
    // Each place gets a line end or a quote, and one more of the characters the grammar cares about.
    const char others[] = {',', '{', '}', '*', ':', '-', '9', ' ', ';', '.'};
    for (size_t i = 0; i < text.size(); ++i) {
        // Even places get a quote and odd ones a line end. The second character steps through the
        // list by 7, which shares no factor with its 10 entries, so ten places in a row use all
        // ten: place 0 gets ',', place 1 a space and place 2 ':'.
        for (char c : {i % 2 ? '\n' : '"', others[(i * 7) % sizeof(others)]}) {
            damaged[i] = c;
            check(damaged);
        }
        damaged[i] = text[i];
    }
    // There are 3 checks per character, one truncation and two replacements, so more than a third
    // of the damaged texts must still load.
    EXPECT_GT(loaded, text.size());
}

}  // namespace
