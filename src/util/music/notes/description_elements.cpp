/*
 * Wraps two TinyXML lookups that can give null, so that callers get a usable result or a load
 * error and need no null check of their own.
 */
#include "util/music/notes/description_elements.h"

#include <tinyxml.h>

#include "util/music/notes/description_numbers.h"
#include "util/music/notes/music_load_error.h"

const TiXmlElement& required_child(const TiXmlNode& parent, const char* name) {
    const TiXmlElement* element = parent.FirstChildElement(name);
    if (element == nullptr) {
        // The document node is not an element and has no tag, so the message names it in words.
        const TiXmlElement* parent_element = parent.ToElement();
        throw_load_error(__FILE__, __LINE__, "Assert failed\n{} has no element <{}>.",
                         parent_element != nullptr ? fmt::format("<{}>", parent_element->Value()) : "The document", name);
    }
    return *element;
}

std::string_view element_text(const TiXmlElement& element) {
    const char* text = element.GetText();
    if (text == nullptr || is_blank(text)) {
        throw_load_error(__FILE__, __LINE__, "sscanf failed");
    }
    return text;
}
