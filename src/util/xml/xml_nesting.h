// Bounded parsing of XML text. The XML parser recurses once per level of nested elements, so a text
// nested deep enough would overflow the stack inside it. Every reader of XML files parses through
// parse_bounded_xml, which first walks the text as the parser will (its tokens, its reading of
// characters in the document's encoding, its end tags) without building anything and without
// recursing, and parses only a text whose elements nest at most kMaxTextNesting deep.
//
//   TiXmlDocument document;
//   const int32_t depth = parse_bounded_xml(document, text);
//   if (depth > kMaxTextNesting) refuse(nesting_refusal_line(path, depth));
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/nesting_bound.h"

class TiXmlDocument;

// How deeply the parser would nest the elements of the text (read up to its first zero byte); the
// parser stops at its first error, and so does the count.
int32_t xml_element_nesting(std::string_view text);

// Parses the text (up to its first zero byte) into the empty document when its elements nest at
// most kMaxTextNesting deep, and returns the depth; a deeper text is not parsed.
int32_t parse_bounded_xml(TiXmlDocument& document, std::string_view text);

// The parser's error description for a refused nesting (in the readers' "Error='{}'" messages).
inline constexpr std::string_view kNestingErrorDescription = "Elements nested too deeply";

// The line a refusal adds after the reader's own message: the file, the depth reached and the bound.
std::string nesting_refusal_line(std::string_view path, int32_t depth);
