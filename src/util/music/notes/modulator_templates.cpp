/*
 * Turns the XML text of a template into rows of a modulator's range table. The file loader passes
 * its bytes to the parser function, which checks the nesting, the syntax and the element structure
 * before it reads any range. Each range is converted and checked in full before its three values
 * are appended. A refusal throws at once, so the rows of earlier ranges stay in the modulator.
 */
#include "util/music/notes/modulator_templates.h"

#include <tinyxml.h>

#include "util/data/data.h"
#include "util/log/log.h"
#include "util/music/modulators/modulator.h"
#include "util/music/notes/description_elements.h"
#include "util/music/notes/description_numbers.h"
#include "util/music/notes/music_load_error.h"
#include "util/xml/xml_nesting.h"

namespace {

int32_t template_integer(const TiXmlElement& element, const std::string& path) {
    const std::string_view text = element_text(element);
    const std::optional<int32_t> value = scan_integer(text);
    if (!value) {
        throw_load_error(__FILE__, __LINE__, "Template {}: <{}> '{}' is not a number", path, element.Value(), text);
    }
    return *value;
}

// The limits are checked on the wide integer, before the narrowing cast: 256 would otherwise wrap
// to 0 and pass as a valid bound.
uint8_t controller_value(const TiXmlElement& element, const std::string& path) {
    const int32_t value = template_integer(element, path);
    if (value < 0 || value > 255) {
        throw_load_error(__FILE__, __LINE__, "Template {}: <{}> {} is out of range 0..255", path, element.Value(), value);
    }
    return static_cast<uint8_t>(value);
}

}  // namespace

void append_template_ranges(std::span<const uint8_t> text, const std::string& path, Modulator& modulator) {
    LogVerbose("  ..loading {}", path);
    TiXmlDocument document;
    const int32_t nesting =
        parse_bounded_xml(document, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    // Nesting is tested before the document's own error, so a text that is too deep is refused
    // with its own message and the line that names the place.
    if (nesting > kMaxTextNesting) {
        throw_load_error(__FILE__, __LINE__, "Could not load {}. Error='{}'. Exiting.\n{}", path,
                         kNestingErrorDescription, nesting_refusal_line(path, nesting));
    }
    if (document.Error()) {
        throw_load_error(__FILE__, __LINE__, "Could not load {}. Error='{}'. Exiting.", path, document.ErrorDesc());
    }
    const TiXmlElement& unit = required_child(document, "unit");
    const TiXmlElement& templ = required_child(unit, "template");
    // The result is dropped because the call is made for its refusal: without it, a template with
    // no range would pass the loop below and leave the table unchanged in silence.
    required_child(templ, "range");

    for (const TiXmlElement* range = templ.FirstChildElement("range"); range != nullptr;
         range = range->NextSiblingElement("range")) {
        LogVerbose("    ..parsing {}", range->Value());
        const TiXmlElement& min = required_child(*range, "min");
        const TiXmlElement& max = required_child(*range, "max");
        const TiXmlElement& value = required_child(*range, "value");
        const TiXmlElement& numerator_element = required_child(value, "numerator");
        const TiXmlElement& denominator_element = required_child(value, "denominator");

        const uint8_t range_min = controller_value(min, path);
        const uint8_t range_max = controller_value(max, path);
        const int32_t numerator = template_integer(numerator_element, path);
        const Denominator denominator = scan_denominator(element_text(denominator_element));
        if (!denominator.value) {
            throw_load_error(__FILE__, __LINE__, "Template {}: <denominator> '{}' is not a number", path,
                             denominator_element.GetText());
        }
        // A period of no length would stop the LFO for every value of its range.
        if (*denominator.value == 0) {
            throw_load_error(__FILE__, __LINE__, "Template {}: range {}..{} has the denominator 0", path, range_min,
                             range_max);
        }
        // The factor 4.0 turns whole notes into beats and keeps the division in floating point.
        // For 1 over "8t" this gives 1 * 4.0 / 8 = 0.5 beats, and the triplet factor then makes it
        // about 0.333.
        double period = numerator * 4.0 / *denominator.value;
        if (denominator.triplet) {
            period *= 0.6666666666666666;
        }
        // The three vectors are parallel: entry n of each belongs to the same range, so they must
        // grow together. The controller lookup takes the first range whose maximum reaches the
        // value, which makes the order of the ranges in the file matter.
        modulator.range_min.push_back(range_min);
        modulator.range_max.push_back(range_max);
        modulator.range_period.push_back(period);
    }
}

void load_template_file(const std::string& path, Modulator& modulator) {
    append_template_ranges(DataFile::load(path, "rb", true), path, modulator);
}
