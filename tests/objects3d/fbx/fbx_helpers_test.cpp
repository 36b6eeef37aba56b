// Element and property helpers of the FBX importer, on hand-made binary properties and elements.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fbx_test_files.h"
#include "fbxdoc/element.h"
#include "objects3d/fbx/fbx_helpers.h"
#include "objects3d/fbx/fbx_loader.h"

namespace {

using fbxtest::ExpectFatal;

// A binary property of the type over the bytes (kept alive by the caller).
fbxdoc::Property Binary(uint8_t type, std::string_view bytes) {
    // Only the type and the value are set here. The link to a next property keeps its default,
    // which has to end a chain; EntriesAndVectors sets the links itself.
    fbxdoc::Property property;
    property.type = type;
    property.value.begin = reinterpret_cast<const uint8_t*>(bytes.data());
    property.value.end = property.value.begin + bytes.size();
    property.value.is_binary = true;
    property.value.type = type;
    return property;
}

// Copies the value's bytes in the machine's own order. Binary FBX is little-endian, so the
// fixtures are right on little-endian machines.
template <typename T>
std::string Raw(T value) {
    std::string bytes(sizeof(T), '\0');
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// An uncompressed binary array: count, encoding 0, byte length, values.
template <typename T>
std::string Array(const std::vector<T>& values, uint32_t count) {
    // The count is passed apart from the values so that a test can claim more than it stores:
    // {1.0f} with count 4 announces 16 bytes of floats over a byte length of 4.
    std::string bytes = Raw(count) + Raw(uint32_t{0}) + Raw(static_cast<uint32_t>(values.size() * sizeof(T)));
    for (const T v : values) bytes += Raw(v);
    return bytes;
}

TEST(FbxHelpersTest, PropertyText) {
    struct Case {
        const char* name;
        uint8_t type;
        std::string bytes;
        std::string text;
    };
    // The name with a class gives its length, 4 + 2 + 5 = 11, because a plain literal would end at
    // the zero byte after "Cube". The empty array still has its 12-byte header, so it tests a
    // count of zero and not missing data.
    const Case cases[] = {
        {"double with six decimals", 'D', Raw(0.1), "0.100000"},
        {"float widened", 'F', Raw(2.5f), "2.500000"},
        {"int", 'I', Raw(int32_t{-7}), "-7"},
        {"long", 'L', Raw(int64_t{-5}), "-5"},
        {"raw", 'R', Raw(uint32_t{2}) + "ab", "BINARY"},
        {"byte is not converted", 'C', "T", "UNKNOWN"},
        {"binary name without its class", 'S', std::string("Cube\0\1Model", 11), "Cube"},
        {"long string cut to 127 bytes", 'S', std::string(200, 'x'), std::string(127, 'x')},
        {"double array", 'd', Array<double>({1.5, -2}, 2), "1.500000, -2.000000"},
        {"int array", 'i', Array<int32_t>({3, 4, 5}, 3), "3, 4, 5"},
        {"empty array", 'l', Array<int64_t>({}, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fbxdoc::Property property = Binary(c.type, c.bytes);
        EXPECT_EQ(fbx::FBX_Loader::fbxdocElementPropertyToString(property), c.text);
    }
}

TEST(FbxHelpersTest, BrokenArraysStopWithTheirKind) {
    struct Case {
        const char* name;
        uint8_t type;
        std::string bytes;
        const char* message;
    };
    // The counts also probe the size arithmetic: 0x10000000 longs of 8 bytes make 2^31, one more
    // than a signed 32-bit size can hold, and 0xffffffff doubles overflow 32 bits altogether.
    const Case cases[] = {
        {"count larger than the values", 'f', Array<float>({1.0f}, 4), "Failed to get values for ARRAY_FLOAT"},
        {"huge count", 'd', Array<double>({1.0}, 0xffffffffu), "Failed to get values for ARRAY_DOUBLE"},
        {"huge count of longs", 'l', Array<int64_t>({1}, 0x10000000u), "Failed to get values for ARRAY_LONG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fbxdoc::Property property = Binary(c.type, c.bytes);
        ExpectFatal([&] { fbx::FBX_Loader::fbxdocElementPropertyToString(property); }, c.message);
    }
}

TEST(FbxHelpersTest, UnitValuesAndColours) {
    // Values may overshoot 1 by 0.00001 to allow for rounding; the next line is just beyond that.
    EXPECT_TRUE(fbx::IsUnitValue(1.00001));
    EXPECT_FALSE(fbx::IsUnitValue(1.0000101));
    EXPECT_FALSE(fbx::IsUnitValue(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(fbx::CheckUnitColor({0.5f, 1.0f, 0.0f}), glm::vec3(0.5f, 1.0f, 0.0f));
    // One bad component turns the whole colour black instead of being clamped, and the NaN case
    // below loses its two good components as well.
    EXPECT_EQ(fbx::CheckUnitColor({-0.1f, 0.0f, 0.0f}), glm::vec3(0.0f));
    EXPECT_EQ(fbx::CheckUnitColor({0.5f, std::nanf(""), 0.5f}), glm::vec3(0.0f));
    EXPECT_STREQ(fbx::ObjectTypeName(4), "MESH");
    EXPECT_STREQ(fbx::ObjectTypeName(9), "UNKNOWN");
    EXPECT_STREQ(fbx::ObjectTypeName(19), "POSE");
    EXPECT_STREQ(fbx::ObjectTypeName(20), "UNKNOWN");
}

TEST(FbxHelpersTest, EntriesAndVectors) {
    // "P": "Color", "Color", "", "A", 0.25, 0.5 -- one value short of a vector.
    const std::string texts[] = {"Color", "Color", "", "A"};
    const std::string values[] = {Raw(0.25), Raw(0.5), Raw(0.75)};
    std::vector<fbxdoc::Property> chain;
    // Both loops finish before any link is made, since a growing vector moves its elements and
    // would leave earlier next pointers dangling. The chain is then four texts at 0 to 3 and three
    // numbers at 4 to 6.
    for (const std::string& text : texts) chain.push_back(Binary('S', text));
    for (const std::string& value : values) chain.push_back(Binary('D', value));
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i].next = &chain[i + 1];
    fbxdoc::Element entry;
    entry.first_property = &chain[0];
    const fbx::PropertyStrings full = fbx::ReadPropertyStrings(entry, "light 'Lamp'");
    EXPECT_EQ(full.name, "Color");
    EXPECT_EQ(full.flags, "A");
    EXPECT_EQ(fbx::ReadVec3Properties(full), glm::vec3(0.25f, 0.5f, 0.75f));
    // The same entry read as a single number gives its first value.
    EXPECT_DOUBLE_EQ(fbx::ReadNumberProperty(full), 0.25);

    // From here the chain is cut shorter step by step and never restored, so the order of these
    // checks matters. Ending it after index 5 leaves 0.25 and 0.5, hence "2 of 3".
    chain[5].next = nullptr;
    const fbx::PropertyStrings shortEntry = fbx::ReadPropertyStrings(entry, "light 'Lamp'");
    ExpectFatal([&] { fbx::ReadVec3Properties(shortEntry); }, "Property 'Color' has 2 of 3 values \\(light 'Lamp'\\)");
    // With just the four texts left, reading the entry still succeeds and gives a null value; the
    // fatal stop comes only when a number is asked for.
    chain[3].next = nullptr;
    const fbx::PropertyStrings bare = fbx::ReadPropertyStrings(entry, "light 'Lamp'");
    EXPECT_EQ(bare.value, nullptr);
    ExpectFatal([&] { fbx::ReadNumberProperty(bare); }, "Property 'Color' has no value \\(light 'Lamp'\\)");
    // Three texts are too few for an entry, so this time ReadPropertyStrings itself stops.
    chain[2].next = nullptr;
    ExpectFatal([&] { fbx::ReadPropertyStrings(entry, "light 'Lamp'"); }, "Property entry 'Color' has 3 of its 4 leading texts .* \\(light 'Lamp'\\)");

    fbxdoc::Element parent, a, b;
    a.id = Binary(0, "Properties60").value;
    b.id = Binary(0, "Properties70").value;
    parent.child = &a;
    a.sibling = &b;
    EXPECT_EQ(fbx::FindChildElement(&parent, "Properties70"), &b);
    // "Properties" is the start of both names, so this fails if the lookup matches prefixes
    // instead of whole names.
    EXPECT_EQ(fbx::FindChildElement(&parent, "Properties"), nullptr);
    // A null parent gives null, so the result of one lookup can be passed to the next unchecked.
    EXPECT_EQ(fbx::FindChildElement(nullptr, "Properties70"), nullptr);
}

}  // namespace
