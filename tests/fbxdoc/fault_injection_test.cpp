// Damaged files of every kind must give a clear refusal (null) or a scene that reads safely: never a
// crash, a hang or a huge allocation. Run under AddressSanitizer and UndefinedBehaviorSanitizer; the
// allocation limit below turns any huge allocation into a test failure.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/fuzz_targets.h"
#include "fbxdoc/scene_loader.h"

extern "C" const char* __asan_default_options() {
    return "max_allocation_size_mb=256:allocator_may_return_null=0";
}

namespace {

using namespace fbxtest;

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
    Node connections{"Connections", {}, {Node{"C", {S("OO"), L(10), L(0)}, {}}, Node{"C", {S("OO"), L(11), L(10)}, {}}}};
    Node takes{"Takes", {}, {Node{"Take", {S("T")}, {Node{"LocalTime", {L(0), L(100)}, {}}}}}};
    return buildBinary({header, settings, objects, connections, takes}, version);
}

void forEachDamage(const std::vector<uint8_t>& file, const std::function<void(const std::vector<uint8_t>&)>& check) {
    // Every truncation.
    for (size_t size = 0; size < file.size(); ++size) {
        check(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)));
    }
    std::vector<uint8_t> damaged = file;
    for (size_t i = 0; i < file.size(); ++i) {
        // Flipped bytes.
        for (uint8_t mask : {0x01, 0x80, 0xff}) {
            damaged[i] = file[i] ^ mask;
            check(damaged);
        }
        damaged[i] = file[i];
        // Lengths, counts and offsets patched to huge or small values.
        if (i + 4 <= file.size()) {
            for (uint32_t value : {0xffffffffu, 0x7fffffffu, 0x10000000u, 0u, 1u}) {
                std::memcpy(damaged.data() + i, &value, 4);
                check(damaged);
            }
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
        ScenePtr scene = load(bytes);
        if (scene) {
            ++loaded;
            exerciseScene(*scene);
        } else {
            ++refused;
        }
    });
    EXPECT_GT(refused, 0u);
    EXPECT_GT(loaded, 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BinaryFaults, testing::Values(7400u, 7500u));

}  // namespace
