/*
 * Builds binary FBX files in memory, loads them and checks the resulting tree, or damages chosen
 * bytes and expects a null scene. The damaging tests work out byte positions by hand from the 7400
 * layout: a 27-byte file header, then records whose own header takes 13 bytes before the name. A
 * change to what buildBinary writes therefore shifts those positions. The last two tests cover
 * array data, which is decoded on request and not at load, and the zlib decoder on its own.
 */
#include "fbxdoc/binary_format.h"

#include <cstring>

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;

std::vector<Node> sampleTree() {
    Node header{"FBXHeaderExtension", {}, {Node{"FBXVersion", {I(7400)}, {}}, Node{"Creator", {S("tests")}, {}}}};
    Node values{"Values",
                {C(1), Y(-2), I(-3), F(1.5f), D(2.25), L(-1234567890123LL), S("text"), R({9, 8, 7})},
                {}};
    // The nameless second child is written with a real end offset, unlike the all-zero record that
    // ends a child list, so the reader has to keep it as Inner's sibling.
    Node nested{"Outer", {I(1)}, {Node{"Inner", {}, {Node{"Leaf", {S("x")}, {}}}}, Node{"", {}, {}}}};
    return {header, values, nested};
}

// The parameter is the file version, which decides the field width: buildBinary writes 64-bit
// record fields from 7500 on and 32-bit ones below.
class BinaryLayouts : public testing::TestWithParam<uint32_t> {};

TEST_P(BinaryLayouts, ReadsTheTreeAndEveryScalarType) {
    const ScenePtr scene = load(buildBinary(sampleTree(), GetParam()));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->version, GetParam());
    const fbxdoc::Element* root = scene->getRootElement();
    EXPECT_TRUE(root->id.empty());
    const fbxdoc::Element* header = root->child;
    ASSERT_TRUE(header);
    EXPECT_EQ(str(header->id), "FBXHeaderExtension");
    EXPECT_EQ(str(header->child->sibling->first_property->value), "tests");

    const fbxdoc::Element* values = header->sibling;
    ASSERT_TRUE(values);
    EXPECT_EQ(values->child, nullptr);
    const fbxdoc::Property* p = values->first_property;
    const char expected_types[] = "CYIFDLSR";
    for (int i = 0; i < 8; ++i, p = p->next) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getType(), expected_types[i]);
        EXPECT_TRUE(p->value.is_binary);
    }
    EXPECT_EQ(p, nullptr);
    p = values->first_property;
    EXPECT_EQ(p->value.toInt(), 1);
    EXPECT_EQ(values->getProperty(1)->value.toInt(), -2);
    EXPECT_EQ(values->getProperty(2)->value.toI64(), -3);
    EXPECT_DOUBLE_EQ(values->getProperty(3)->value.toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(values->getProperty(4)->value.toDouble(), 2.25);
    EXPECT_EQ(values->getProperty(4)->value.toInt(), 2);
    EXPECT_EQ(values->getProperty(5)->value.toI64(), -1234567890123LL);
    EXPECT_EQ(str(values->getProperty(6)->value), "text");
    // A raw value's span starts at its length field.
    EXPECT_EQ(values->getProperty(7)->value.size(), 7u);
    // The 7 bytes of the span are the 4-byte length plus 9, 8 and 7; the count covers just the 3
    // data bytes.
    EXPECT_EQ(values->getProperty(7)->getCount(), 3u);

    const fbxdoc::Element* outer = values->sibling;
    ASSERT_TRUE(outer);
    EXPECT_EQ(str(outer->child->id), "Inner");
    EXPECT_EQ(str(outer->child->child->id), "Leaf");
    EXPECT_TRUE(outer->child->sibling->id.empty());
    EXPECT_EQ(outer->sibling, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, BinaryLayouts, testing::Values(7400u, 7500u, 6100u));

TEST(BinaryFormat, VersionRules) {
    const std::vector<Node> tree = sampleTree();
    // Both files hold the same tree in the same 32-bit layout, so the version number alone decides
    // between refusal and loading.
    EXPECT_FALSE(load(buildBinary(tree, 6000)));
    EXPECT_TRUE(load(buildBinary(tree, 6100)));
}

TEST(BinaryFormat, ShortAndTruncatedFiles) {
    std::vector<uint8_t> magic_only(20, 0);
    std::memcpy(magic_only.data(), "Kaydara FBX Binary", 18);
    EXPECT_FALSE(load(magic_only));

    // Cut right after the last top-level record: its list has no null record.
    std::vector<uint8_t> file = buildBinary({Node{"A", {I(1)}, {}}}, 7400);
    // Drops the 16 footer bytes and the 13-byte null record. What stays is 46 bytes: 27 + 13, 1
    // for the name and 5 for the 'I' property.
    file.resize(file.size() - 16 - 13);
    EXPECT_FALSE(load(file));

    // A 'D' whose eight bytes run past the end.
    file = buildBinary({Node{"A", {D(1.0)}, {}}}, 7400);
    // Keeps the file header, record header, name and type code, then 4 of the double's 8 bytes.
    file.resize(27 + 13 + 1 + 1 + 4);
    EXPECT_FALSE(load(file));
}

TEST(BinaryFormat, RefusesUnknownCodesBadEndOffsetsAndDeepNesting) {
    std::vector<uint8_t> file = buildBinary({Node{"A", {I(1)}, {}}}, 7400);
    // Byte 41 is the type code of the only property, after the file header, the record header and
    // the one-letter name.
    file[27 + 13 + 1] = 'Q';
    EXPECT_FALSE(load(file));

    file = buildBinary({Node{"A", {I(1)}, {Node{"B", {}, {}}}}}, 7400);
    const uint32_t small_end = 5;
    // The end offset is the first field of the first record, which starts at byte 27; 5 points
    // back into the file header.
    std::memcpy(file.data() + 27, &small_end, 4);
    EXPECT_FALSE(load(file));

    Node deep{"N", {}, {}};
    for (int i = 0; i < fbxdoc::max_element_depth + 2; ++i) {
        deep = Node{"N", {}, {deep}};
    }
    EXPECT_FALSE(load(buildBinary({deep}, 7400)));
    Node shallow{"N", {}, {}};
    for (int i = 0; i < 20; ++i) {
        shallow = Node{"N", {}, {shallow}};
    }
    EXPECT_TRUE(load(buildBinary({shallow}, 7400)));
}

TEST(BinaryFormat, ArraysAreKeptUnreadWhileTheTreeIsBuilt) {
    // Encoding 2 loads; reading it fails.
    const std::vector<uint8_t> payload(12, 0);
    const ScenePtr scene = load(buildBinary({Node{"A", {rawArray('d', 3, 2, payload)}, {}}}, 7500));
    ASSERT_TRUE(scene);
    const fbxdoc::Property* p = scene->getRootElement()->child->first_property;
    // The count is stored in front of the payload, so it is known even though the payload cannot
    // be decoded.
    EXPECT_EQ(p->getCount(), 3u);
    double values[3];
    EXPECT_FALSE(p->getValues(values, sizeof(values)));
}

TEST(Deflate, RefusesShortCorruptAndMismatchedStreams) {
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    const std::vector<uint8_t> stream = zlibCompress(bytes);
    std::vector<uint8_t> out(1000);
    EXPECT_TRUE(fbxdoc::decompressDeflate(stream.data(), stream.size(), out.data(), out.size()));
    EXPECT_EQ(out, bytes);
    // Fewer bytes than the destination, more than the destination, a header only.
    std::vector<uint8_t> bigger(1001);
    EXPECT_FALSE(fbxdoc::decompressDeflate(stream.data(), stream.size(), bigger.data(), bigger.size()));
    EXPECT_FALSE(fbxdoc::decompressDeflate(stream.data(), stream.size(), out.data(), 999));
    EXPECT_FALSE(fbxdoc::decompressDeflate(stream.data(), 2, out.data(), out.size()));
    EXPECT_FALSE(fbxdoc::decompressDeflate(stream.data(), 0, out.data(), 0));
    // A flipped checksum byte.
    std::vector<uint8_t> bad = stream;
    // The compressed data stays intact, so the damage shows only when the Adler-32 at the end of
    // the zlib stream is compared.
    bad.back() ^= 0x40;
    EXPECT_FALSE(fbxdoc::decompressDeflate(bad.data(), bad.size(), out.data(), out.size()));
}

}  // namespace
