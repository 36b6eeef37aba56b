#include "util/xml/xml_nesting.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string repeated(std::string_view piece, int32_t times) {
    std::string text;
    for (int32_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string nested(int32_t depth, std::string_view between = "") {
    return repeated(std::string("<a>") + std::string(between), depth) + repeated("</a>", depth);
}

// How deep the parser's document nests its elements (walked without recursion).
int32_t documentNesting(const TiXmlDocument& document) {
    int32_t deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int32_t>> pending;
    for (const TiXmlNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling())
        pending.emplace_back(node, 1);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (node->ToElement() == nullptr)
            continue;
        deepest = std::max(deepest, depth);
        for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

int32_t parsedNesting(const std::string& text) {
    TiXmlDocument document;
    std::string terminated = text;
    terminated.append(4, '\0');
    document.Parse(terminated.c_str());
    return documentNesting(document);
}

// Texts where markup hides inside other markup, or characters inside a UTF-8 sequence: the walk
// must find the depth the parser reaches, neither less (a deep text would pass) nor more (a
// plain one would be refused).
TEST(XmlNesting, FindsTheDepthTheParserReaches) {
    const struct {
        std::string text;
        int32_t depth;
    } cases[] = {
        {"", 0},
        {"<a/>", 1},
        {nested(3), 3},
        {"<a><b/><b><c/></b></a>", 3},
        {"<?x>" + nested(300), 300},                                      // an unknown tag ends at its first '>'
        {"<!DOCTYPE [ <!ENTITY x> ]>" + nested(5), 0},                    // ... so "]>" is text, where the parse ends
        {repeated("</a>", 1000) + nested(300), 300},                      // end tags outside any element
        {"<a x='" + repeated("</a>", 5) + "'>" + nested(7) + "</a>", 8},  // quoted attribute values
        {"<a><!--" + repeated("</a>", 5) + "-->" + nested(4) + "</a>", 5},
        {"<a><![CDATA[" + repeated("</a>", 5) + "]]>" + nested(4) + "</a>", 5},
        {"<?xml version='1.0'?><a>\xF0</a>" + nested(9) + "</a>", 10},  // UTF-8: the lead byte takes "</a"
        {"<?xml encoding='latin1'?><a>\xF0</a>" + nested(9), 9},        // one byte per character
        {"<a>\xF0</a>" + nested(9), 9},                                 // no declaration: bytes
        {"\xEF\xBB\xBF<a>\xC3</a>" + nested(9) + "</a>", 10},           // a byte order mark means UTF-8
        {repeated("<a>\xC3\xA9</a>", 400), 1},                          // UTF-8 text before end tags
        {"<a b='1' b='2'>" + nested(5) + "</a>", 1},                    // an attribute given twice ends the parse
        {"<a>&#x4g;" + nested(5) + "</a>", 1},                          // so does a broken character reference
        {"<a>&#65;&amp;" + nested(5) + "</a>", 6},
        {nested(3, "\n  text &lt; "), 3},
        {"<a></b>" + nested(5), 1},
        {std::string("<a>\0", 4) + nested(5), 1},  // the parser stops at a zero byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xml_element_nesting(c.text), c.depth) << c.text.substr(0, 60);
        EXPECT_EQ(parsedNesting(c.text), c.depth) << c.text.substr(0, 60);
    }
}

// Random texts of markup pieces: the walk agrees with the parser's document on every one.
TEST(XmlNesting, AgreesWithTheParserOnRandomMarkup) {
    const std::vector<std::string> pieces = {"<a>",
                                             "</a>",
                                             "<b x='1'>",
                                             "</b>",
                                             "<a/>",
                                             "</a >",
                                             "<!--",
                                             "-->",
                                             "<![CDATA[",
                                             "]]>",
                                             "<?xml version='1.0'?>",
                                             "<?xml encoding='latin1'?>",
                                             "<?xml encoding='&#85;TF-8'?>",
                                             "<?x>",
                                             "<!DOCTYPE [",
                                             "]>",
                                             "\xF0",
                                             "\xC3",
                                             "\xEF\xBB\xBF",
                                             "&#x41;",
                                             "&amp;",
                                             "&#1",
                                             ";",
                                             "'",
                                             "\"",
                                             " ",
                                             "text",
                                             "<",
                                             ">",
                                             "/",
                                             "=",
                                             "<a x=\"",
                                             "<a x=y>",
                                             "<b x='1' x='2'>",
                                             "<_c>",
                                             "<\x80>",
                                             "</\x80>",
                                             "<?xml",
                                             "?>",
                                             "\n"};
    uint64_t state = 12345;
    const auto next = [&state](uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    for (int32_t round = 0; round < 20000; ++round) {
        std::string text;
        const uint64_t count = 1 + next(40);
        for (uint64_t i = 0; i < count; ++i) text += pieces[next(pieces.size())];
        // An encoding named through a character reference is not decoded: the walk takes the deeper
        // of both readings, never less than the parser's.
        if (text.find("encoding='&#85;") != std::string::npos) {
            ASSERT_GE(xml_element_nesting(text), parsedNesting(text)) << text;
        } else {
            ASSERT_EQ(xml_element_nesting(text), parsedNesting(text)) << text;
        }
    }
}

TEST(XmlNesting, ParsesOnlyWithinTheBound) {
    TiXmlDocument within;
    EXPECT_EQ(parse_bounded_xml(within, nested(kMaxTextNesting)), kMaxTextNesting);
    EXPECT_FALSE(within.Error());
    EXPECT_EQ(documentNesting(within), kMaxTextNesting);

    TiXmlDocument beyond;
    EXPECT_EQ(parse_bounded_xml(beyond, nested(100000)), 100000);
    EXPECT_EQ(beyond.FirstChild(), nullptr);
    EXPECT_EQ(nesting_refusal_line("data/x.xml", 100000),
              "data/x.xml nests its elements 100000 deep; the engine reads at most 256 levels.");
}

}  // namespace
