// Element access shared by the readers of the music description and its template files: the
// refusals of a missing element ("Assert failed") and of an element without text ("sscanf failed").
#pragma once

#include <string_view>

class TiXmlElement;
class TiXmlNode;

// The first child element of that name; refused when there is none.
const TiXmlElement& required_child(const TiXmlNode& parent, const char* name);

// The element's text; refused when it is missing or only blanks.
std::string_view element_text(const TiXmlElement& element);
