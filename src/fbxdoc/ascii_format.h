// The ASCII FBX tokenizer: text into the same element tree as the binary reader.
//
//   Name: value, value, ...   ; properties on the line, continued on the next after a trailing comma
//   Name: values {            ; children between braces
//       Child: ...
//   }
//
// Names are letters, digits, '_' and '-', followed directly by ':'. Values: "strings" (no escapes),
// numbers (type 'L', or 'D' with a fraction or exponent; no '+'), the letters C, T, W, Y, an empty
// field between commas (type ' '), and starred arrays "*N { a: 1,2,3 }" (type 'l', or 'd' when a '.'
// occurs; `count` is the number of non-blank fields). Comments run from ';' to the line end and may
// stand on their own lines only. Names get the binary flag, values not; nothing is converted here.
#pragma once

#include "fbxdoc/binary_format.h"
#include "fbxdoc/element.h"
#include "fbxdoc/page_allocator.h"

namespace fbxdoc {

bool readTextElement(Cursor& cursor, PageAllocator& allocator, Element*& out, int depth = 0);
bool readTextProperty(Cursor& cursor, PageAllocator& allocator, Property*& out);
// Moves past the current line end, then over blanks on the new line.
void skipTextLine(Cursor& cursor);

}  // namespace fbxdoc
