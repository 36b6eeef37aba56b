/*
 * Checks how property values are read from binary arrays, runs of single values and ASCII lists,
 * and how named properties are found on objects. getValues fills a caller's buffer whose size is
 * given in bytes, parseArray fills an Array of the stored type, and the read functions also
 * convert between number types. OneElement and TextElement each wrap one property in a loaded
 * document, so the readers see data that went through the real loader. Binary data has to match
 * its claimed count and its destination, while text lists are read more leniently.
 */
#include "fbxdoc/property_values.h"

#include <cstring>

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;
using fbxdoc::Array;
using fbxdoc::FVec2;
using fbxdoc::FVec3;
using fbxdoc::Property;

// A binary file with one element "A" holding the given properties.
struct OneElement {
    // Holds the scene that first() reaches into, so a property reference is good only as long as
    // this object lives.
    ScenePtr scene;
    explicit OneElement(std::vector<Prop> props, uint32_t version = 7400)
        : scene(load(buildBinary({Node{"A", std::move(props), {}}}, version))) {}
    // Dereferences the scene, its first element and that element's first property without checks.
    // The document must have loaded and the element must have at least one value.
    const Property& first() const { return *scene->getRootElement()->child->first_property; }
};

// An ASCII file whose first element "A" holds the text after its colon.
struct TextElement {
    // Plays the same part as in OneElement: the property's text is reached through this scene.
    ScenePtr scene;
    explicit TextElement(const std::string& values) : scene(load("A: " + values + "\n")) {}
    const Property& first() const { return *scene->getRootElement()->child->first_property; }
};

std::vector<uint8_t> bytesOf(const std::vector<int32_t>& v) {
    std::vector<uint8_t> b(v.size() * 4);
    // Copies the integers in the machine's own byte order, which has to be the order the file
    // format uses for the arrays to read back correctly.
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

TEST(ReadArray, BinaryArraysFillExactlyTheirDestination) {
    const OneElement e({arrayD({1, 2, 3})});
    ASSERT_TRUE(e.scene);
    double three[3] = {};
    EXPECT_TRUE(e.first().getValues(three, sizeof(three)));
    EXPECT_EQ(three[2], 3.0);
    double four[4] = {};
    // The size is in bytes and must equal the array's: 3 doubles are 24 bytes, so 32 is refused,
    // and so are the 12 bytes of three floats and a negative size.
    EXPECT_FALSE(e.first().getValues(four, sizeof(four)));
    float floats[3];
    EXPECT_FALSE(e.first().getValues(floats, sizeof(floats)));
    EXPECT_FALSE(e.first().getValues(three, -8));
}

TEST(ReadArray, RawPayloadMustMatchItsCount) {
    // A payload shorter than count x 4 leaves values unread: refused. Longer: refused.
    const OneElement shorter({rawArray('i', 3, 0, bytesOf({1, 2}))});
    ASSERT_TRUE(shorter.scene);
    // The claimed count is 3, which needs 12 bytes, but the payload holds 8. The longer case
    // claims 2 and carries 12 bytes. Both are refused even though the destination fits the count.
    int32_t out[3] = {7, 7, 7};
    EXPECT_FALSE(shorter.first().getValues(out, sizeof(out)));
    const OneElement longer({rawArray('i', 2, 0, bytesOf({1, 2, 3}))});
    int32_t two[2];
    EXPECT_FALSE(longer.first().getValues(two, sizeof(two)));
    const OneElement exact({arrayI({4, 5, 6})});
    EXPECT_TRUE(exact.first().getValues(out, sizeof(out)));
    EXPECT_EQ(out[0], 4);
}

TEST(ReadArray, EmptyArraysReadAsNothingWhateverTheDestination) {
    const OneElement binary({arrayD({})});
    const TextElement text("*0 {\n  a: \n}");
    for (const Property* empty : {&binary.first(), &text.first()}) {
        double out[3] = {7, 7, 7};
        // Success with an empty array means nothing was written, so the caller's old values stay.
        // Code that needs real data must check the count too.
        EXPECT_TRUE(empty->getValues(out, sizeof(out)));
        EXPECT_EQ(out[0], 7.0);
    }
}

TEST(ReadArray, CompressedArraysInflateAndCorruptOnesFail) {
    const OneElement good({arrayF({1.5f, -2.5f, 3.5f, 4.5f}, 1)});
    ASSERT_TRUE(good.scene);
    float out[4];
    EXPECT_TRUE(good.first().getValues(out, sizeof(out)));
    EXPECT_EQ(out[1], -2.5f);

    std::vector<uint8_t> stream = zlibCompress(bytesOf({1, 2, 3, 4}));
    // Flips all the bits of one byte in the middle of the stream, leaving its length and the
    // claimed count as they were, so only inflating can reveal the damage.
    stream[stream.size() / 2] ^= 0xff;
    const OneElement corrupt({rawArray('i', 4, 1, stream)});
    int32_t ints[4];
    EXPECT_FALSE(corrupt.first().getValues(ints, sizeof(ints)));

    // Inflating to fewer bytes than the count claims is refused, not left half-written.
    const OneElement short_stream({rawArray('i', 4, 1, zlibCompress(bytesOf({1, 2, 3})))});
    // Three integers inflate to 12 bytes, but a count of 4 promises 16.
    EXPECT_FALSE(short_stream.first().getValues(ints, sizeof(ints)));
}

TEST(ParseArray, HugeClaimedCountsAreRefusedBeforeAllocating) {
    const OneElement raw({rawArray('d', 0xffffffffu, 0, {1, 2, 3, 4, 5, 6, 7, 8})});
    const OneElement deflated({rawArray('d', 0xffffffffu, 1, zlibCompress({0, 0, 0, 0, 0, 0, 0, 0}))});
    ASSERT_TRUE(raw.scene);
    ASSERT_TRUE(deflated.scene);
    Array<double> out;
    EXPECT_FALSE(fbxdoc::parseArray(raw.first(), out));
    EXPECT_FALSE(fbxdoc::parseArray(deflated.first(), out));
    // The claimed count would need about 32 GiB, while the data holds a single double. Checking
    // the capacity as well as the result shows that no memory was reserved on the strength of the
    // claim.
    EXPECT_LE(out.capacity, 1u);
    Array<FVec3> vectors;
    EXPECT_FALSE(fbxdoc::readVec3Array(raw.first(), vectors));
    EXPECT_EQ(vectors.capacity, 0u);
}

TEST(ParseArray, ScalarSiblingSequences) {
    const OneElement three({D(1), D(2), D(3)});
    Array<double> out;
    // There is no array property here: the values are separate properties of one element, and the
    // reader follows the chain from the first to the last.
    EXPECT_TRUE(fbxdoc::parseArray(three.first(), out));
    ASSERT_EQ(out.count, 3u);
    EXPECT_EQ(out[2], 3.0);

    const OneElement mixed({D(1), D(2), D(3), I(4)});
    Array<double> again;
    // The chain must keep one type throughout. The integer at the end spoils the sequence,
    // although the three doubles before it are readable.
    EXPECT_FALSE(fbxdoc::parseArray(mixed.first(), again));

    // A 'D' of 0.0 or 1.0 is a value, not an empty array, though its first four bytes are zero.
    for (const double scalar : {0.0, 1.0}) {
        const OneElement one({D(scalar)});
        // Starts at a value that neither case expects, so a call that reports success without
        // writing is noticed.
        double value = 5;
        EXPECT_TRUE(one.first().getValues(&value, sizeof(value)));
        EXPECT_EQ(value, scalar);
    }

    const OneElement vectors({F(1), F(2), F(3), F(4)});
    Array<FVec2> pairs;
    EXPECT_TRUE(fbxdoc::parseArray(vectors.first(), pairs));
    // Four floats make two whole pairs, but they can't be split into triples, so the next parse
    // fails instead of dropping the last value.
    EXPECT_EQ(pairs.count, 2u);
    Array<FVec3> triples;
    EXPECT_FALSE(fbxdoc::parseArray(vectors.first(), triples));
}

TEST(ParseArray, VectorArraysNeedWholeVectors) {
    const OneElement e({arrayF({1, 2, 3, 4, 5, 6, 7})});
    Array<FVec3> out;
    // Seven floats are two vectors and one left over, which parseArray refuses.
    EXPECT_FALSE(fbxdoc::parseArray(e.first(), out));
    const OneElement ok({arrayF({1, 2, 3, 4, 5, 6}, 1)});
    EXPECT_TRUE(fbxdoc::parseArray(ok.first(), out));
    ASSERT_EQ(out.count, 2u);
    EXPECT_EQ(out[1].z, 6.0f);
}

TEST(ConvertingReaders, ConvertBetweenNumberTypes) {
    const OneElement floats({arrayF({-1.7f, 2.9f})});
    Array<int32_t> ints;
    EXPECT_TRUE(fbxdoc::readIntArray(floats.first(), ints));
    ASSERT_EQ(ints.count, 2u);
    // Conversion to integers drops the fraction towards zero: -1.7 gives -1, not -2, and 2.9 gives
    // 2.
    EXPECT_EQ(ints[0], -1);
    EXPECT_EQ(ints[1], 2);

    const OneElement doubles({arrayD({1, 2, 3, 4, 5}, 1)});
    Array<FVec2> pairs;
    EXPECT_TRUE(fbxdoc::readVec2Array(doubles.first(), pairs));
    // Unlike parseArray, the converting reader drops an incomplete tail: five doubles give two
    // pairs, and the 5 is ignored.
    ASSERT_EQ(pairs.count, 2u);
    EXPECT_EQ(pairs[1].y, 4.0f);

    Array<double> widened;
    EXPECT_TRUE(fbxdoc::readDoubleArray(floats.first(), widened));
    EXPECT_DOUBLE_EQ(widened[0], static_cast<double>(-1.7f));

    const OneElement longs({arrayL({1, 2})});
    // 64-bit integers are not among the sources these readers convert, so the call fails instead
    // of narrowing the values.
    EXPECT_FALSE(fbxdoc::readIntArray(longs.first(), ints));
    Array<FVec3> vectors;
    EXPECT_FALSE(fbxdoc::readVec3Array(longs.first(), vectors));
}

TEST(TextArrays, CommaListsAndShortElements) {
    const TextElement list("*3 {\n  a: 1,2,3\n}");
    ASSERT_TRUE(list.scene);
    EXPECT_EQ(list.first().getCount(), 3u);
    int32_t two[2];
    // A text list longer than its destination is refused: three values don't fit in two integers.
    EXPECT_FALSE(list.first().getValues(two, sizeof(two)));
    int32_t three[3];
    EXPECT_TRUE(list.first().getValues(three, sizeof(three)));
    EXPECT_EQ(three[2], 3);
    // A list shorter than its destination fills what it has.
    int32_t four[4] = {9, 9, 9, 9};
    // Binary arrays refuse a destination that is too large, but text lists accept it. The fourth
    // element keeps its 9, so success does not mean that the buffer was filled.
    EXPECT_TRUE(list.first().getValues(four, sizeof(four)));
    EXPECT_EQ(four[2], 3);
    EXPECT_EQ(four[3], 9);

    const TextElement seven("*7 {\n  a: 1,2,3,4,5,6,7.0\n}");
    Array<FVec3> v;
    fbxdoc::parseTextArray(seven.first(), v);
    ASSERT_EQ(v.count, 3u);
    EXPECT_EQ(v[2].x, 7.0f);
    // The last vector has just one value left for it. Its x becomes 7, while y and z still hold
    // the 5 and 6 of the vector before, (4, 5, 6).
    EXPECT_EQ(v[2].y, 5.0f);
    EXPECT_EQ(v[2].z, 6.0f);

    // Values spread over lines after trailing commas: one property each, read as one list.
    const TextElement chain("0.5,1.5,\n  2.5");
    Array<double> d;
    EXPECT_TRUE(fbxdoc::readDoubleArray(chain.first(), d));
    ASSERT_EQ(d.count, 3u);
    EXPECT_EQ(d[2], 2.5);
}

// Object a uses Properties70, with values from the fifth field on, and object b uses Properties60,
// with values from the fourth.
TEST(NamedProperties, Properties70And60PlaceValuesDifferently) {
    const std::string text =
        "Objects:  {\n"
        "  Model: 1, \"Model::a\", \"Null\" {\n"
        "    Properties70:  {\n"
        "      P: \"Short\", \"int\", \"Integer\", \"\"\n"
        "      P: \"Count\", \"int\", \"Integer\", \"\",7\n"
        "      P: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,2.5,-3\n"
        "    }\n"
        "  }\n"
        "  Model: 2, \"Model::b\", \"Null\" {\n"
        "    Properties60:  {\n"
        "      Property: \"Short\", \"int\", \"\",4\n"
        "    }\n"
        "  }\n"
        "}\n";
    const ScenePtr scene = load(text);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getAllObjectCount(), 2);
    const fbxdoc::Object* a = scene->object_map.find(1)->object;
    const fbxdoc::Object* b = scene->object_map.find(2)->object;
    // The entry exists but ends after its four strings, so it is treated like a missing one and
    // gives the default.
    EXPECT_EQ(a->readIntProperty("Short", -1), -1);
    EXPECT_EQ(a->readIntProperty("Count", -1), 7);
    EXPECT_EQ(a->readIntProperty("Missing", -1), -1);
    const fbxdoc::DVec3 t = a->readVec3Property("Lcl Translation", {9, 9, 9});
    EXPECT_EQ(t.y, 2.5);
    EXPECT_EQ(t.z, -3.0);
    // One number is not enough for a vector. The whole default comes back, and the 7 does not end
    // up in x.
    EXPECT_EQ(a->readVec3Property("Count", {9, 9, 9}).x, 9.0);
    bool is_60 = false;
    // Besides the entry, findProperty reports which layout it came from. Callers need the flag to
    // know at which field the values start.
    EXPECT_NE(b->findProperty("Short", is_60), nullptr);
    EXPECT_TRUE(is_60);
    EXPECT_EQ(b->readIntProperty("Short", -1), 4);
}

}  // namespace
