#include "util/xml/xml_nesting.h"

#include <fmt/core.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The parser reads bytes one by one until a declaration at the top level names the document's
// encoding (or a byte order mark starts it); in UTF-8 a lead byte takes its whole sequence, so a
// '<' right after one is no markup. The walk must read characters the same way.
enum class Encoding { Unknown, Utf8, Legacy };

constexpr size_t kStop = std::string_view::npos;  // where the parser gives up

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isAsciiAlpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Bytes from 127 up count as letters of names, whatever the encoding.
bool isNameStart(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || isAsciiAlpha(byte) || c == '_';
}

bool isNameChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || isAsciiAlpha(byte) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The byte length of the UTF-8 sequence a byte starts (1 for what is no lead byte).
size_t utf8Length(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xC2 && byte <= 0xDF)
        return 2;
    if (byte >= 0xE0 && byte <= 0xEF)
        return 3;
    if (byte >= 0xF0 && byte <= 0xF4)
        return 4;
    return 1;
}

// One walk over the text, token by token as the parser reads it, with the open elements on a list
// instead of the call stack.
class NestingWalk {
public:
    // `undecided`: the encoding taken when the declaration's encoding name holds an entity, which
    // the walk does not decode (the caller walks both ways).
    NestingWalk(std::string_view text, Encoding undecided) : text_(text), undecided_(undecided) {}

    int32_t run();
    bool tookUndecided() const { return tookUndecided_; }

private:
    char at(size_t p) const { return p < text_.size() ? text_[p] : '\0'; }
    bool atEnd(size_t p) const { return p == kStop || p >= text_.size(); }
    bool startsWith(size_t p, std::string_view tag, bool ignoreCase = false) const;
    size_t skipWhite(size_t p) const;
    size_t readName(size_t p) const;
    size_t nextChar(size_t p) const;
    size_t entityEnd(size_t p) const;
    size_t readText(size_t p, std::string_view end, bool trimWhite) const;
    size_t attribute(size_t p, std::string_view* name, std::string_view* value) const;
    size_t declaration(size_t p, std::string_view* encodingName) const;
    size_t comment(size_t p) const;
    size_t unknown(size_t p) const;
    size_t cdata(size_t p) const;
    size_t text(size_t p) const;
    bool isElement(size_t p) const;
    size_t otherNode(size_t p, std::string_view* encodingName) const;
    size_t startTag(size_t p, bool& opened, std::string_view& name) const;
    size_t element(size_t p);

    std::string_view text_;
    Encoding undecided_;
    Encoding encoding_ = Encoding::Unknown;
    bool tookUndecided_ = false;
    int32_t deepest_ = 0;
};

bool NestingWalk::startsWith(size_t p, std::string_view tag, bool ignoreCase) const {
    if (atEnd(p) || text_.size() - p < tag.size())
        return false;
    for (size_t i = 0; i < tag.size(); ++i) {
        const char c = text_[p + i];
        if (ignoreCase ? asciiLower(c) != asciiLower(tag[i]) : c != tag[i])
            return false;
    }
    return true;
}

size_t NestingWalk::skipWhite(size_t p) const {
    if (atEnd(p))
        return p;
    while (!atEnd(p)) {
        if (encoding_ == Encoding::Utf8 &&
            (startsWith(p, "\xEF\xBB\xBF") || startsWith(p, "\xEF\xBF\xBE") || startsWith(p, "\xEF\xBF\xBF"))) {
            p += 3;
        } else if (isWhite(text_[p])) {
            ++p;
        } else {
            break;
        }
    }
    return p;
}

size_t NestingWalk::readName(size_t p) const {
    if (atEnd(p) || !isNameStart(text_[p]))
        return kStop;
    while (!atEnd(p) && isNameChar(text_[p])) ++p;
    return p;
}

// A character reference ends at its ';' with only digits before it; a named one of the five is
// taken whole; any other '&' is one character.
size_t NestingWalk::entityEnd(size_t p) const {
    if (at(p + 1) == '#' && at(p + 2) != '\0') {
        const bool hex = at(p + 2) == 'x';
        if (hex && at(p + 3) == '\0')
            return kStop;
        const size_t semicolon = text_.find(';', p + (hex ? 3 : 2));
        if (semicolon == std::string_view::npos)
            return kStop;
        const char mark = hex ? 'x' : '#';
        for (size_t q = semicolon - 1; text_[q] != mark; --q) {
            const char c = text_[q];
            const bool digit = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
            if (!digit)
                return kStop;
        }
        return semicolon + 1;
    }
    for (const std::string_view named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (startsWith(p, named))
            return p + named.size();
    }
    return p + 1;
}

size_t NestingWalk::nextChar(size_t p) const {
    const size_t length = encoding_ == Encoding::Utf8 ? utf8Length(text_[p]) : 1;
    if (length > 1)
        return p + length;
    return text_[p] == '&' ? entityEnd(p) : p + 1;
}

size_t NestingWalk::readText(size_t p, std::string_view end, bool trimWhite) const {
    if (trimWhite)
        p = skipWhite(p);
    while (!atEnd(p) && !startsWith(p, end)) {
        p = trimWhite && isWhite(text_[p]) ? p + 1 : nextChar(p);
    }
    if (atEnd(p))
        return kStop;
    p += end.size();
    return atEnd(p) ? kStop : p;
}

size_t NestingWalk::attribute(size_t p, std::string_view* name, std::string_view* value) const {
    p = skipWhite(p);
    if (atEnd(p))
        return kStop;
    const size_t nameStart = p;
    p = readName(p);
    if (atEnd(p))
        return kStop;
    if (name != nullptr)
        *name = text_.substr(nameStart, p - nameStart);
    p = skipWhite(p);
    if (atEnd(p) || text_[p] != '=')
        return kStop;
    p = skipWhite(p + 1);
    if (atEnd(p))
        return kStop;
    const size_t valueStart = p;
    if (text_[p] == '\'' || text_[p] == '"') {
        const char quote[1] = {text_[p]};
        p = readText(p + 1, std::string_view(quote, 1), false);
        if (value != nullptr && p != kStop)
            *value = text_.substr(valueStart + 1, p - valueStart - 2);
        return p;
    }
    while (!atEnd(p) && !isWhite(text_[p]) && text_[p] != '/' && text_[p] != '>') {
        if (text_[p] == '\'' || text_[p] == '"')
            return kStop;
        ++p;
    }
    if (value != nullptr)
        *value = text_.substr(valueStart, p - valueStart);
    return p;
}

size_t NestingWalk::declaration(size_t p, std::string_view* encodingName) const {
    p += 5;  // "<?xml"
    while (!atEnd(p)) {
        if (text_[p] == '>')
            return p + 1;
        p = skipWhite(p);
        if (startsWith(p, "version", true) || startsWith(p, "standalone", true)) {
            p = attribute(p, nullptr, nullptr);
        } else if (startsWith(p, "encoding", true)) {
            p = attribute(p, nullptr, encodingName);
        } else {
            while (!atEnd(p) && text_[p] != '>' && !isWhite(text_[p])) ++p;
        }
    }
    return kStop;
}

size_t NestingWalk::comment(size_t p) const {
    p += 4;  // "<!--"
    while (!atEnd(p) && !startsWith(p, "-->")) ++p;
    return atEnd(p) ? p : p + 3;
}

size_t NestingWalk::unknown(size_t p) const {
    ++p;
    while (!atEnd(p) && text_[p] != '>') ++p;
    return atEnd(p) ? p : p + 1;
}

size_t NestingWalk::cdata(size_t p) const {
    p += 9;  // "<![CDATA["
    while (!atEnd(p) && !startsWith(p, "]]>")) ++p;
    return readText(p, "]]>", false);
}

size_t NestingWalk::text(size_t p) const {
    p = readText(p, "<", true);
    return p == kStop ? kStop : p - 1;
}

// Whether the markup at p (a '<') starts an element: what starts no declaration, comment, CDATA
// section or other "<!" markup and goes on with a name.
bool NestingWalk::isElement(size_t p) const {
    return !startsWith(p, "<?xml", true) && !startsWith(p, "<!") && isNameStart(at(p + 1));
}

// The markup at p that is no element: the position after it.
size_t NestingWalk::otherNode(size_t p, std::string_view* encodingName) const {
    if (startsWith(p, "<?xml", true))
        return declaration(p, encodingName);
    if (startsWith(p, "<!--"))
        return comment(p);
    if (startsWith(p, "<![CDATA["))
        return cdata(p);
    return unknown(p);
}

// The start tag at p: the position after it, whether content follows (">") or not ("/>").
size_t NestingWalk::startTag(size_t p, bool& opened, std::string_view& name) const {
    p = skipWhite(p + 1);
    const size_t nameStart = p;
    p = readName(p);
    if (atEnd(p))
        return kStop;
    name = text_.substr(nameStart, p - nameStart);
    // The parser refuses an attribute given twice.
    std::unordered_set<std::string_view> attributes;
    for (;;) {
        p = skipWhite(p);
        if (atEnd(p))
            return kStop;
        if (text_[p] == '/') {
            if (at(p + 1) != '>')
                return kStop;
            opened = false;
            return p + 2;
        }
        if (text_[p] == '>') {
            opened = true;
            return p + 1;
        }
        std::string_view attributeName;
        p = attribute(p, &attributeName, nullptr);
        if (atEnd(p) || !attributes.insert(attributeName).second)
            return kStop;
    }
}

// An element at p and everything inside it; the position after its end tag.
size_t NestingWalk::element(size_t p) {
    std::vector<std::string_view> open;  // names of the open elements, outermost first
    do {
        bool opened = false;
        std::string_view name;
        // At p: the element's start tag (first pass), then the next node of the innermost open
        // element's content.
        if (open.empty()) {
            deepest_ = std::max(deepest_, 1);
            p = startTag(p, opened, name);
        } else {
            p = skipWhite(p);
            if (atEnd(p))
                return kStop;
            if (text_[p] != '<') {
                p = text(p);
                continue;
            }
            if (startsWith(p, "</")) {
                p += 2;
                if (!startsWith(p, open.back()))
                    return kStop;
                p = skipWhite(p + open.back().size());
                if (atEnd(p) || text_[p] != '>')
                    return kStop;
                ++p;
                open.pop_back();
                continue;
            }
            if (isElement(p)) {
                // The element counts from its start tag on, as the parser's document holds it
                // even when the tag turns out damaged.
                deepest_ = std::max(deepest_, static_cast<int32_t>(open.size()) + 1);
                p = startTag(p, opened, name);
            } else {
                p = otherNode(p, nullptr);
            }
        }
        if (p == kStop)
            return kStop;
        if (opened)
            open.push_back(name);
    } while (!open.empty() && p != kStop);
    return p;
}

int32_t NestingWalk::run() {
    if (startsWith(0, "\xEF\xBB\xBF"))
        encoding_ = Encoding::Utf8;
    size_t p = skipWhite(0);
    while (!atEnd(p) && text_[p] == '<') {
        std::string_view encodingName;
        const bool isDeclaration = startsWith(p, "<?xml", true);
        p = isElement(p) ? element(p) : otherNode(p, &encodingName);
        if (isDeclaration && encoding_ == Encoding::Unknown) {
            const std::string_view lower = encodingName;
            const auto named = [&](std::string_view name) {
                return lower.size() >= name.size() &&
                       std::equal(name.begin(), name.end(), lower.begin(),
                                  [](char a, char b) { return asciiLower(a) == asciiLower(b); });
            };
            if (encodingName.find('&') != std::string_view::npos) {
                encoding_ = undecided_;
                tookUndecided_ = true;
            } else {
                encoding_ = encodingName.empty() || named("utf-8") || named("utf8") ? Encoding::Utf8 : Encoding::Legacy;
            }
        }
        if (p == kStop)
            break;
        p = skipWhite(p);
    }
    return deepest_;
}

}  // namespace

int32_t xml_element_nesting(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    NestingWalk asUtf8(text, Encoding::Utf8);
    const int32_t depth = asUtf8.run();
    if (!asUtf8.tookUndecided())
        return depth;
    return std::max(depth, NestingWalk(text, Encoding::Legacy).run());
}

int32_t parse_bounded_xml(TiXmlDocument& document, std::string_view text) {
    text = text.substr(0, text.find('\0'));
    const int32_t depth = xml_element_nesting(text);
    if (depth > kMaxTextNesting)
        return depth;
    // In UTF-8 the parser steps over a lead byte's whole sequence, also when the text ends inside
    // it: zero bytes beyond the end keep it inside the buffer.
    std::string terminated(text);
    terminated.append(4, '\0');
    document.Parse(terminated.c_str());
    return depth;
}

std::string nesting_refusal_line(std::string_view path, int32_t depth) {
    return fmt::format("{} nests its elements {} deep; the engine reads at most {} levels.", path, depth,
                       kMaxTextNesting);
}
