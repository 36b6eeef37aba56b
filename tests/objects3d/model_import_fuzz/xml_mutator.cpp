/*
 * Damages XML text by editing the string directly, so the result need not be well formed.
 * MutateXml runs one to three rounds of MutateOnce, and each round scans the current text afresh
 * with FindTags, then draws one of the edits. Tags are kept as offsets into the text, which go
 * stale as soon as it changes; that is why a round makes its edit last and the next one rescans.
 * The choices come from the one FuzzRandom, so adding, removing or reordering draws changes what
 * an existing seed produces.
 */
#include "xml_mutator.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

// Where a tag starts and ends ('<' and one past '>'), and its name.
struct Tag {
    size_t begin = 0;
    size_t end = 0;
    // One past the last character of the name. The name's start isn't stored; it follows from
    // begin and closing.
    size_t nameEnd = 0;
    bool closing = false;
    // Set for the self-closing form <a/>, not for <a></a>. Such a tag has no end tag, so depth
    // counting has to skip it.
    bool empty = false;
};

// ASCII only: a byte of a multi-byte UTF-8 character ends the name.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

// The element tags of the text, found the simple way (quotes inside tags respected).
std::vector<Tag> FindTags(const std::string& text) {
    std::vector<Tag> tags;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        Tag tag;
        tag.begin = i;
        size_t name = i + 1;
        tag.closing = name < text.size() && text[name] == '/';
        if (tag.closing)
            ++name;
        // Passes over "<!", "<?" and a stray '<' by moving one character on, not by skipping to
        // the end of the construct. Tags written inside a comment or CDATA section are therefore
        // found too: "<!-- <a> -->" yields <a>.
        if (name >= text.size() || !IsNameChar(text[name]) || text[name] == '-') {
            ++i;
            continue;
        }
        tag.nameEnd = name;
        while (tag.nameEnd < text.size() && IsNameChar(text[tag.nameEnd])) ++tag.nameEnd;
        // Holds the quote character that is open, or 0. In <a b="x>y"> the first '>' is inside
        // quotes and does not end the tag.
        char quote = 0;
        size_t j = tag.nameEnd;
        for (; j < text.size(); ++j) {
            if (quote != 0) {
                if (text[j] == quote)
                    quote = 0;
            } else if (text[j] == '"' || text[j] == '\'') {
                quote = text[j];
            } else if (text[j] == '>') {
                break;
            }
        }
        // A tag or quote left open runs to the end of the text, so the scan stops and keeps the
        // tags found so far.
        if (j >= text.size())
            break;
        tag.end = j + 1;
        // At least one name character lies between '<' and '>', so j - 1 stays inside the tag. In
        // "<a/>" j is 3 and text[2] is the slash.
        tag.empty = text[j - 1] == '/';
        tags.push_back(tag);
        i = tag.end;
    }
    return tags;
}

// Skips "</" or "<" to reach the name: for "</ab>" at offset 10, nameEnd is 14, from is 12 and the
// length is 2.
std::string NameOf(const std::string& text, const Tag& tag) {
    const size_t from = tag.begin + (tag.closing ? 2 : 1);
    return text.substr(from, tag.nameEnd - from);
}

// The end of the element a start tag opens (one past its end tag), or npos.
size_t ElementEnd(const std::string& text, const std::vector<Tag>& tags, size_t start) {
    if (tags[start].empty)
        return tags[start].end;
    // Start must be the index of a start tag. Names are not compared, only depth: from <a> in
    // "<a><b></a></b>" the count goes 1, 2, 1, 0 and the element ends after </b>.
    int64_t depth = 0;
    for (size_t k = start; k < tags.size(); ++k) {
        if (tags[k].empty)
            continue;
        depth += tags[k].closing ? -1 : 1;
        if (depth == 0)
            return tags[k].end;
    }
    (void)text;
    // More start tags than end tags, as an earlier cut or nesting round can leave; callers then
    // skip their edit.
    return std::string::npos;
}

// Positions of numbers in the text: runs of digits with their sign, point and exponent.
std::vector<std::pair<size_t, size_t>> FindNumbers(const std::string& text) {
    // Pairs of offset and length, in text order and without overlap. A minus counts only directly
    // before a digit, so "-1.5e-3" gives {0, 5} and {5, 2}. Digits inside names and character
    // references are found as well.
    std::vector<std::pair<size_t, size_t>> numbers;
    for (size_t i = 0; i < text.size();) {
        if (text[i] >= '0' && text[i] <= '9') {
            size_t begin = i;
            if (begin > 0 && text[begin - 1] == '-')
                --begin;
            while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == 'e')) ++i;
            numbers.emplace_back(begin, i - begin);
        } else {
            ++i;
        }
    }
    return numbers;
}

// Kept as text because many are not numbers a parser could return. Among the valid ones, 1e400 is
// beyond a double, 4294967296 is 2^32, 2147483648 and -2147483649 lie just outside a signed 32-bit
// integer, and the 39-digit value is 2^128, just above the largest float.
constexpr std::array<const char*, 26> kNumbers = {"1e400",
                                                  "-1e400",
                                                  "1e-400",
                                                  "nan",
                                                  "-nan",
                                                  "inf",
                                                  "-inf",
                                                  "99999999999999999999",
                                                  "-99999999999999999999",
                                                  "4294967296",
                                                  "2147483648",
                                                  "-2147483649",
                                                  "0",
                                                  "-0",
                                                  "1..2",
                                                  "-",
                                                  "",
                                                  "1e",
                                                  "0x1p9999",
                                                  "  7",
                                                  "1,5",
                                                  "340282366920938463463374607431768211456",
                                                  "0.000000000000000000000000000000000000000000001",
                                                  "+5",
                                                  "3px",
                                                  "1e38"};

// Mixes valid and invalid pieces: 1114112 is one past the last Unicode code point (U+10FFFF), D800
// is a surrogate, and the lone C3 byte starts a two-byte UTF-8 sequence that never continues.
constexpr std::array<const char*, 18> kEscapes = {"&#x0;",
                                                  "&#0;",
                                                  "&#1114112;",
                                                  "&#xD800;",
                                                  "&#99999999999;",
                                                  "&#x;",
                                                  "&#;",
                                                  "&amp;",
                                                  "&lt;",
                                                  "&gt;&quot;&apos;",
                                                  "&unknown;",
                                                  "&",
                                                  "<![CDATA[<a>]]>",
                                                  "<!-- <a> -->",
                                                  "<?pi x?>",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xC3",
                                                  "\xEF\xBB\xBF"};

// Reserves the full size first, so a hundred thousand appends don't regrow the string.
std::string Repeat(std::string_view piece, uint64_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (uint64_t i = 0; i < times; ++i) out += piece;
    return out;
}

// 255, 256 and 257 sit on both sides of a limit of 256; the largest depths put a load on readers
// that recurse per level.
uint64_t NestingDepth(FuzzRandom& random) {
    constexpr std::array<uint64_t, 7> depths = {100, 255, 256, 257, 1000, 50000, 100000};
    return depths[random.Below(depths.size())];
}

// Makes at most one edit. When the drawn edit lacks what it needs, such as a tag or a number, the
// text stays as it is for this round.
void MutateOnce(std::string& text, FuzzRandom& random) {
    const std::vector<Tag> tags = FindTags(text);
    // Indexes into tags, not offsets, so that ElementEnd can walk on from one. Self-closing tags
    // are included.
    std::vector<size_t> starts;
    for (size_t k = 0; k < tags.size(); ++k)
        if (!tags[k].closing)
            starts.push_back(k);
    // May equal the text's size, which means appending. The draw is made whether or not the chosen
    // edit uses it.
    const size_t at = text.empty() ? 0 : random.Below(text.size() + 1);
    switch (random.Below(10)) {
        case 0: {  // elements nested deep, inside an element of the file or in its place
            const uint64_t depth = NestingDepth(random);
            std::string name = "g";
            size_t where = at;
            if (!starts.empty()) {
                const Tag& tag = tags[starts[random.Below(starts.size())]];
                // A name made very long by an earlier round would make gigabytes of nesting.
                if (tag.nameEnd - tag.begin < 64)
                    name = NameOf(text, tag);
                where = tag.end;
            }
            const std::string open = random.OneIn(2) ? "<" + name + ">" : "<" + name + " a=\"1\">";
            // One time in eight only half the levels are closed: depth 1000 then gives 1000 start
            // tags and 500 end tags.
            text.insert(where, Repeat(open, depth) + Repeat("</" + name + ">", random.OneIn(8) ? depth / 2 : depth));
            break;
        }
        case 1: {  // an element given again, up to thousands of times
            if (starts.empty())
                break;
            const size_t start = starts[random.Below(starts.size())];
            const size_t end = ElementEnd(text, tags, start);
            if (end == std::string::npos)
                break;
            const std::string element = text.substr(tags[start].begin, end - tags[start].begin);
            // Twice, or up to a few megabytes of copies (thousands of a small element).
            const uint64_t most = std::max<uint64_t>(1, std::min<uint64_t>(5000, (4u << 20) / (element.size() + 1)));
            // A 99-byte element allows 41943 copies by size and is capped at 5000; one of 9999
            // bytes allows 419. Above 4 MiB the division gives 0, which is raised to 1 because
            // Below needs a positive bound.
            const uint64_t copies = random.OneIn(4) ? 1 : 1 + random.Below(most);
            text.insert(end, Repeat(element, copies));
            break;
        }
        case 2: {  // an attribute given twice, or a new one
            if (starts.empty())
                break;
            const Tag& tag = tags[starts[random.Below(starts.size())]];
            // Everything after the name, up to and including '>'. For <a b="1" c="2"> the first
            // '=' is at 2, the name begins at 1 and the quotes are at 3 and 5, so the edit gives
            // <a b="1" b="1" c="2">.
            const std::string inside = text.substr(tag.nameEnd, tag.end - tag.nameEnd);
            const size_t equals = inside.find('=');
            // Stays in use when the tag has no '=' or no closed quote after it.
            std::string attribute = " extra=\"1\"";
            if (equals != std::string::npos) {
                size_t nameBegin = equals;
                while (nameBegin > 0 && IsNameChar(inside[nameBegin - 1])) --nameBegin;
                const size_t quote = inside.find_first_of("\"'", equals);
                const size_t close =
                    quote == std::string::npos ? std::string::npos : inside.find(inside[quote], quote + 1);
                if (close != std::string::npos)
                    attribute = " " + inside.substr(nameBegin, close + 1 - nameBegin);
            }
            text.insert(tag.nameEnd, attribute);
            break;
        }
        case 3: {  // a very long name or value
            // Either 4096 characters, or from 1 MiB to just under 2 MiB.
            const uint64_t length = random.OneIn(2) ? 4096 : (1u << 20) + random.Below(1u << 20);
            const std::string filler(length, random.OneIn(2) ? 'x' : '9');
            if (!starts.empty() && random.OneIn(2)) {
                // Lengthens the name in the start tag alone, so an end tag no longer matches it.
                text.insert(tags[starts[random.Below(starts.size())]].nameEnd, filler);
            } else {
                // Takes the next double quote, opening or closing, so the filler lands inside a
                // value or right after one.
                const size_t quote = text.find('"', at);
                text.insert(quote == std::string::npos ? at : quote + 1, filler);
            }
            break;
        }
        // Two of the ten draws lead here, which makes this edit twice as likely as the others.
        case 4:
        case 5: {  // a number made huge or malformed
            const auto numbers = FindNumbers(text);
            if (numbers.empty())
                break;
            const auto [begin, length] = numbers[random.Below(numbers.size())];
            text.replace(begin, length, kNumbers[random.Below(kNumbers.size())]);
            break;
        }
        case 6:  // an entity, a character reference, CDATA or a comment
            // The position is arbitrary, so the piece may land in text, inside a tag or in the
            // middle of a name.
            text.insert(at, kEscapes[random.Below(kEscapes.size())]);
            break;
        case 7: {  // an element's name swapped for another of the file's
            if (starts.size() < 2)
                break;
            // Both tags are drawn independently, so they can be the same or share a name, which
            // changes nothing. Otherwise only the start tag is renamed and its end tag keeps the
            // old name.
            const Tag& tag = tags[starts[random.Below(starts.size())]];
            const std::string other = NameOf(text, tags[starts[random.Below(starts.size())]]);
            text.replace(tag.begin + 1, tag.nameEnd - tag.begin - 1, other);
            break;
        }
        case 8: {  // an element taken out
            if (starts.empty())
                break;
            const size_t start = starts[random.Below(starts.size())];
            // The children go with the element. Removing the root can leave the text empty, so
            // later rounds have to cope with that.
            const size_t end = ElementEnd(text, tags, start);
            if (end != std::string::npos)
                text.erase(tags[start].begin, end - tags[start].begin);
            break;
        }
        default:  // bytes flipped, or a cut
            if (text.empty())
                break;
            if (random.OneIn(3)) {
                // The new length is below the old one, so a cut removes at least one byte and may
                // remove them all.
                text.resize(random.Below(text.size()));
            } else {
                // One to four single-bit flips; hitting the same bit twice restores it.
                for (uint64_t i = 0, n = 1 + random.Below(4); i < n; ++i)
                    text[random.Below(text.size())] ^= static_cast<char>(1u << random.Below(8));
            }
            break;
    }
}

}  // namespace

std::string MutateXml(const std::string& text, FuzzRandom& random) {
    std::string out = text;
    // The number of rounds is drawn once, before the first. Later rounds work on the earlier
    // result, so growth can compound: an element nested deep in one round may be copied in the
    // next.
    for (uint64_t round = 0, rounds = 1 + random.Below(3); round < rounds; ++round) MutateOnce(out, random);
    return out;
}
