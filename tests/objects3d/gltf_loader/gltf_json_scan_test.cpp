#include "objects3d/gltf_loader/gltf_json_scan.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

// The scan's events as text: brackets as themselves, then "k:", "s:" or "n:" and the text, "l"
// for a literal, separated by spaces.
struct Events {
    std::string text;
    bool Add(std::string_view event) {
        if (!text.empty()) text += ' ';
        text += event;
        return true;
    }
    bool StartObject() { return Add("{"); }
    bool EndObject() { return Add("}"); }
    bool StartArray() { return Add("["); }
    bool EndArray() { return Add("]"); }
    bool Key(std::string_view name) { return Add("k:" + std::string(name)); }
    bool String(std::string_view value) { return Add("s:" + std::string(value)); }
    bool Number(std::string_view number) { return Add("n:" + std::string(number)); }
    bool Literal() { return Add("l"); }
};

std::string Scanned(std::string_view json) {
    Events events;
    ScanJson(json, events);
    return events.text;
}

TEST(GltfJsonScanTest, ReadsJsonAsAParserDoes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"({"a": [1, -2.5e3, true, null], "b": {"c": "d"}, "e": []})",
         "{ k:a [ n:1 n:-2.5e3 l l ] k:b { k:c s:d } k:e [ ] }"},
        // Escapes spell names and values; brackets inside strings are text.
        {R"({"vers\u0069on": "a\"[{\\\/\n", "\ud83d\ude00": "\u00e9"})", "{ k:version s:a\"[{\\/\n k:\xF0\x9F\x98\x80 s:\xC3\xA9 }"},
        {"{\"a\":1,\"b\":[{\"c\":2}]}", "{ k:a n:1 k:b [ { k:c n:2 } ] }"},
        // A quote after an even number of backslashes ends the string.
        {R"(["a\\", "b\"c\\\"", "\\\\"])", R"([ s:a\ s:b"c\" s:\\ ])"},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(Scanned(json), expected);
    }
}

// Text that is not JSON is read to its end: a parser that recursed through it would meet every
// bracket before it met the fault.
TEST(GltfJsonScanTest, ReadsTextThatIsNotJsonToItsEnd) {
    const std::pair<std::string, std::string_view> cases[] = {
        {"\xEF\xBB\xBF{\"a\": 1}", "n:\xEF\xBB\xBF { k:a n:1 }"},  // a byte order mark, which parsers skip
        {"]]{[", "{ ["},                                           // stray closers open nothing
        {"[[[\"open", "[ [ [ s:open"},
        {"{\"a\" 1 2, \"b\": x}", "{ k:a n:1 n:2 k:b n:x }"},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(Scanned(json), expected);
    }
    // Past the nesting bound as well.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += i == 0 ? "[" : " [";
    for (int i = 0; i < 300; ++i) deep += " ]";
    EXPECT_EQ(Scanned(std::string(300, '[') + std::string(300, ']')), deep);
}

TEST(GltfJsonScanTest, AHandlerStopsTheScan) {
    struct FirstKey : Events {
        bool Key(std::string_view name) {
            Add("k:" + std::string(name));
            return false;
        }
    } events;
    ScanJson(R"({"a": 1, "b": 2})", events);
    EXPECT_EQ(events.text, "{ k:a");
}

}  // namespace
