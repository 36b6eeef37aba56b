/*
 * A recursive reader for FBX text: readTextElement takes a name, gets each value from
 * readTextProperty, then calls itself for the children between braces. All functions share one
 * Cursor that only moves forward. Names and values are stored as pointers into the text, so the
 * text must outlive the tree. On failure a function returns false and leaves the cursor where it
 * stopped. The element reader does not skip leading blanks, so its caller must place the cursor on
 * the name.
 */
#include "fbxdoc/ascii_format.h"

#include <cctype>

namespace fbxdoc {

namespace {

// The parameter is unsigned because isspace is undefined for negative values other than EOF. Line
// feeds and carriage returns count as blanks too.
bool isBlank(uint8_t c) noexcept {
    return std::isspace(c) != 0;
}

// A line feed, or a carriage return not followed by a line feed.
bool atLineEnd(const Cursor& cursor) noexcept {
    if (cursor.current >= cursor.end) {
        return false;
    }
    const uint8_t c = *cursor.current;
    return c == '\n' || (c == '\r' && (cursor.current + 1 >= cursor.end || cursor.current[1] != '\n'));
}

// In a CR LF pair the CR is passed as a blank and the cursor stops on the LF, so the pair counts
// as one line end.
void skipBlanksOnLine(Cursor& cursor) noexcept {
    while (cursor.current < cursor.end && isBlank(*cursor.current) && !atLineEnd(cursor)) {
        ++cursor.current;
    }
}

void skipAllBlanks(Cursor& cursor) noexcept {
    while (cursor.current < cursor.end && isBlank(*cursor.current)) {
        ++cursor.current;
    }
}

// Passes over lines that start with ';' (comment lines between values and between children).
void skipCommentLines(Cursor& cursor) noexcept {
    while (cursor.current < cursor.end && *cursor.current == ';') {
        skipTextLine(cursor);
        // skipTextLine stops at the next line end, so this is what carries the cursor over empty
        // lines to a further comment or value.
        skipAllBlanks(cursor);
    }
}

bool isNameChar(uint8_t c) noexcept {
    return std::isalnum(c) != 0 || c == '_' || c == '-';
}

bool isDigit(const Cursor& cursor) noexcept {
    return cursor.current < cursor.end && std::isdigit(*cursor.current) != 0;
}

void skipDigits(Cursor& cursor) noexcept {
    while (isDigit(cursor)) {
        ++cursor.current;
    }
}

bool at(const Cursor& cursor, uint8_t c) noexcept {
    return cursor.current < cursor.end && *cursor.current == c;
}

// Optional '-' and digits of an exponent (a '+' is not part of a number).
void skipExponent(Cursor& cursor) noexcept {
    if (at(cursor, '-')) {
        ++cursor.current;
    }
    skipDigits(cursor);
}

// A starred array: counts its non-blank fields and notes whether any holds a '.'.
void readStarredArray(Cursor& cursor, Property& property) noexcept {
    // The declared size is passed over unread along with the brace and the inner name; the count
    // comes from the fields themselves.
    while (cursor.current < cursor.end && *cursor.current != ':') {
        ++cursor.current;
    }
    if (cursor.current < cursor.end) {
        ++cursor.current;
    }
    skipBlanksOnLine(cursor);
    property.value.begin = cursor.current;
    property.type = 'l';
    uint32_t count = 0;
    bool field_has_value = false;
    while (cursor.current < cursor.end && *cursor.current != '}') {
        const uint8_t c = *cursor.current;
        if (c == ',') {
            // Empty fields add nothing: "1,,2.5," counts 1 at the first comma, skips the gap and
            // ends with count 2 and type 'd'.
            count += field_has_value ? 1 : 0;
            field_has_value = false;
        } else if (!isBlank(c)) {
            field_has_value = true;
            if (c == '.') {
                property.type = 'd';
            }
        }
        ++cursor.current;
    }
    // The last field has no comma after it, so it is counted here.
    count += field_has_value ? 1 : 0;
    property.value.end = cursor.current;
    property.count = count;
    // Passes the closing brace. Left in place, it would reach readTextProperty as a value and make
    // the element fail.
    if (cursor.current < cursor.end) {
        ++cursor.current;
    }
}

}  // namespace

void skipTextLine(Cursor& cursor) {
    while (cursor.current < cursor.end && !atLineEnd(cursor)) {
        ++cursor.current;
    }
    if (cursor.current < cursor.end) {
        ++cursor.current;
    }
    skipBlanksOnLine(cursor);
}

// The first byte decides the kind of value, and out is written only on success, so a failed read
// leaves the caller's link as it was.
bool readTextProperty(Cursor& cursor, PageAllocator& allocator, Property*& out) {
    if (cursor.current >= cursor.end) {
        return false;
    }
    Property* property = allocator.allocate<Property>();
    property->value.is_binary = false;
    const uint8_t c = *cursor.current;
    if (c == '"') {
        property->type = 'S';
        ++cursor.current;
        property->value.begin = cursor.current;
        // The range leaves out both quotes. A string with no closing quote runs to the end of the
        // text and is accepted.
        while (cursor.current < cursor.end && *cursor.current != '"') {
            ++cursor.current;
        }
        property->value.end = cursor.current;
        if (cursor.current < cursor.end) {
            ++cursor.current;
        }
    } else if (std::isdigit(c) || c == '-') {
        // An integer until proven otherwise: -12 stays 'L', while -1.5e-3 and 2e5 turn into 'D'.
        property->type = 'L';
        property->value.begin = cursor.current;
        if (c == '-') {
            ++cursor.current;
        }
        skipDigits(cursor);
        if (at(cursor, '.')) {
            property->type = 'D';
            ++cursor.current;
            skipDigits(cursor);
            if (at(cursor, 'e') || at(cursor, 'E')) {
                ++cursor.current;
                skipExponent(cursor);
            }
        } else if (at(cursor, 'e') || at(cursor, 'E')) {
            property->type = 'D';
            ++cursor.current;
            skipExponent(cursor);
        }
        property->value.end = cursor.current;
    } else if (c == 'C' || c == 'T' || c == 'W' || c == 'Y') {
        property->type = c;
        property->value.begin = cursor.current;
        ++cursor.current;
        property->value.end = cursor.current;
    } else if (c == ',') {
        property->type = ' ';
        // The comma is left for readTextElement to consume as the separator, so "1,,2" yields
        // three properties with an empty one in the middle.
        property->value.begin = property->value.end = cursor.current;
    } else if (c == '*') {
        readStarredArray(cursor, *property);
    } else {
        return false;
    }
    out = property;
    return true;
}

bool readTextElement(Cursor& cursor, PageAllocator& allocator, Element*& out, int depth) {
    // Bounds the recursion, so deeply nested text cannot exhaust the call stack.
    if (depth >= max_element_depth) {
        return false;
    }
    const uint8_t* name = cursor.current;
    while (cursor.current < cursor.end && isNameChar(*cursor.current)) {
        ++cursor.current;
    }
    const uint8_t* name_end = cursor.current;
    // The colon must touch the name: "Name :" fails here.
    if (!at(cursor, ':')) {
        return false;
    }
    ++cursor.current;
    skipBlanksOnLine(cursor);
    if (cursor.current >= cursor.end) {
        return false;
    }
    Element* element = allocator.allocate<Element>();
    element->id = {name, name_end, true, 0};

    // Points at the slot the next property goes into, which keeps the list in text order without
    // walking to its tail.
    Property** property_link = &element->first_property;
    while (cursor.current < cursor.end && !atLineEnd(cursor) && *cursor.current != '{') {
        if (!readTextProperty(cursor, allocator, *property_link)) {
            return false;
        }
        property_link = &(*property_link)->next;
        // Only a comma lets the list go on past a line end, as all blanks are skipped after it.
        // Without one the line end stops the loop.
        if (at(cursor, ',')) {
            ++cursor.current;
            skipAllBlanks(cursor);
            skipCommentLines(cursor);
        }
        skipBlanksOnLine(cursor);
    }

    // An opening brace belongs to this element only if it stands on the line where the properties
    // ended; on a later line the element is already complete without children.
    if (at(cursor, '{')) {
        ++cursor.current;
        skipAllBlanks(cursor);
        skipCommentLines(cursor);
        Element** child_link = &element->child;
        // Text that ends before the closing brace also ends the loop, and the element is kept with
        // the children read so far.
        while (cursor.current < cursor.end && *cursor.current != '}') {
            Element* child = nullptr;
            if (!readTextElement(cursor, allocator, child, depth + 1)) {
                return false;
            }
            *child_link = child;
            child_link = &child->sibling;
            skipAllBlanks(cursor);
            skipCommentLines(cursor);
        }
        if (cursor.current < cursor.end) {
            ++cursor.current;
        }
    }
    out = element;
    return true;
}

}  // namespace fbxdoc
