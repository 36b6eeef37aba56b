/*
 * Reads values out of the parsed FBX element tree and converts them to the engine's units, axes
 * and types. Lookups walk sibling lists: FindPropertyBlock finds an element's property block,
 * IsPropertyEntry picks an entry by name, and PropertyEntryValue or ReadPropertyStrings steps past
 * its four leading texts to the value. The Find functions answer null or nullopt when something is
 * absent, while the Read functions end the program through ExitMsg with a message saying what was
 * missing. Nothing is cached, so each lookup walks the tree again.
 */
#include "objects3d/fbx/fbx_helpers.h"

#include <algorithm>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <iterator>
#include <limits>
#include <ranges>
#include <type_traits>
#include <vector>

#include "fbxdoc/object.h"
#include "fbxdoc/scene.h"
#include "objects3d/fbx/fbx_loader.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

namespace fbx {

// Views the span's bytes without copying them, so the result must not outlive the document's data.
std::string_view SpanText(const fbxdoc::DataSpan& span) {
    return {reinterpret_cast<const char*>(span.begin), span.size()};
}

// Returns the factor from file units to metres, taken from the UnitScaleFactor entry of
// GlobalSettings. The factor counts centimetres per unit: 1 gives 0.01 and 100 gives 1.
float ReadFbxMetersPerUnit(const fbxdoc::IScene* scene) {
    constexpr const char* kWhere = "fbx::ReadFbxMetersPerUnit";
    if (scene == nullptr) ExitMsg(__FILE__, __LINE__, "{}: scene is null", kWhere);
    const fbxdoc::IElement* root = scene->getRootElement();
    if (root == nullptr) ExitMsg(__FILE__, __LINE__, "{}: root is null", kWhere);
    const fbxdoc::IElement* settings = FindChildElement(root, "GlobalSettings");
    if (settings == nullptr) ExitMsg(__FILE__, __LINE__, "{}: GlobalSettings not found", kWhere);
    const fbxdoc::IElement* block = FindPropertyBlock(settings);
    if (block == nullptr) ExitMsg(__FILE__, __LINE__, "{}: Properties70/60 not found", kWhere);
    // A file that does not say its unit is refused rather than guessed at.
    double value = std::numeric_limits<double>::quiet_NaN();
    for (const fbxdoc::IElement* entry = block->getFirstChild(); entry != nullptr; entry = entry->getSibling()) {
        if (!IsPropertyEntry(*entry, "UnitScaleFactor")) continue;
        const fbxdoc::IElementProperty* property = PropertyEntryValue(*entry);
        if (property == nullptr) ExitMsg(__FILE__, __LINE__, "{}: UnitScaleFactor value missing", kWhere);
        value = property->getValue().toDouble();
        // The first entry of that name decides; later ones are not looked at.
        break;
    }
    // NaN stands for "not found", so this one test covers both a missing entry and a stored value
    // that is not finite.
    if (!std::isfinite(value)) ExitMsg(__FILE__, __LINE__, "{}: UnitScaleFactor property not found", kWhere);
    for (const double unit : {100.0, 10.0, 1.0, 0.1}) {
        // The tolerance absorbs rounding in the stored number. Other units are refused: 2.54, for
        // inches, matches none of the four and reaches the message below.
        if (std::fabs(value - unit) <= 1e-6) return static_cast<float>(value * 0.01);
    }
    ExitMsg(__FILE__, __LINE__,
            "{}: unexpected UnitScaleFactor {}\nthis engine reads FBX files in meters, decimeters, centimeters or "
            "millimeters (UnitScaleFactor 100, 10, 1 or 0.1); re-export the model in one of these units",
            kWhere, value);
}

// Builds the turn from the file's axes to the engine's Y-up frame. An upAxisSign of -1 reverses
// the turn, and an upAxis outside 0 to 2 is fatal.
glm::mat4 AxisMatrix(int upAxis, int upAxisSign, int coordAxis) {
    const float sign = static_cast<float>(upAxisSign);
    const float halfPi = glm::pi<float>() * 0.5f;
    glm::mat4 axis(1.0f);
    switch (upAxis) {
        // The turn takes the file's up axis (times its sign) onto +Y: X up turns +90 degrees about
        // Z, Z up -90 degrees about X.
        case 0: axis = glm::rotate(glm::mat4(1.0f), sign * halfPi, glm::vec3(0.0f, 0.0f, 1.0f)); break;
        case 1: break;
        case 2: axis = glm::rotate(glm::mat4(1.0f), sign * -halfPi, glm::vec3(1.0f, 0.0f, 0.0f)); break;
        default: ExitMsg(__FILE__, __LINE__, "Unexpected up-vector");
    }
    // The mirror is multiplied on the right, so it acts on a point before the turn does. With Y
    // up, (1, 2, 3) becomes (1, 2, -3).
    if (coordAxis == 1) axis = glm::scale(axis, glm::vec3(1.0f, 1.0f, -1.0f));
    return axis;
}

void ScaleTranslationOnly(glm::mat4& matrix, float factor) {
    if (!std::isfinite(factor)) ExitMsg(__FILE__, __LINE__, "{}: non-finite scale", "fbx::ScaleTranslationOnly");
    matrix[3][0] *= factor;
    matrix[3][1] *= factor;
    matrix[3][2] *= factor;
}

glm::mat4 ToFloatMatrix(const fbxdoc::Matrix& matrix) {
    glm::mat4 result(1.0f);
    for (int column = 0; column < 4; ++column) {
        // Both sides are column-major, so elements 12 to 14 of the source end up as the
        // translation in result[3].
        for (int row = 0; row < 4; ++row) result[column][row] = static_cast<float>(matrix.m[column * 4 + row]);
    }
    return result;
}

// Rounds to steps of 0.00001 so that nearly equal floats share one integer: 0.123456 gives 12346.
int32_t QuantiseCorner(float value) {
    const double scaled = std::round(static_cast<double>(value) * 100000.0);
    // Written as a negated range test so that NaN, which fails every comparison, also ends in 0.
    // The int32 limit is reached at about 21474.8 in either direction, and values past it give 0
    // too.
    if (!(scaled >= std::numeric_limits<int32_t>::min() && scaled <= std::numeric_limits<int32_t>::max())) return 0;
    return static_cast<int32_t>(scaled);
}

// Drops the class prefix, so "Model::Arm" becomes "Arm". The name is returned whole when it has no
// "::", when the object has no element or first property, or when that property is binary.
std::string EngineName(const fbxdoc::Object& object) {
    const std::string_view name = object.name;
    const fbxdoc::IElementProperty* first = object.element != nullptr ? object.element->getFirstProperty() : nullptr;
    const size_t separator = name.find("::");
    if (first == nullptr || first->getValue().is_binary || separator == std::string_view::npos) return std::string(name);
    return std::string(name.substr(separator + 2));
}

// The table is indexed by the reader's type number, so its order must follow that numbering: 4
// gives "MESH". Slots 8 and 9 and anything outside 0 to 19 give "UNKNOWN".
const char* ObjectTypeName(int32_t type) {
    static constexpr const char* kNames[] = {
        "ROOT",    "GEOMETRY",  "SHAPE", "MATERIAL", "MESH", "TEXTURE", "LIMB_NODE", "NULL_NODE", "UNKNOWN", "UNKNOWN",
        "NODE_ATTRIBUTE", "CLUSTER", "SKIN", "BLEND_SHAPE", "BLEND_SHAPE_CHANNEL", "ANIMATION_STACK",
        "ANIMATION_LAYER", "ANIMATION_CURVE", "ANIMATION_CURVE_NODE", "POSE"};
    if (type < 0 || type >= static_cast<int32_t>(std::size(kNames))) return "UNKNOWN";
    return kNames[type];
}

namespace {

// Reads an array property through the reader's typed read and formats its values joined by ", ".
template <typename Value>
std::string ArrayToString(const fbxdoc::IElementProperty& property, const char* kind) {
    const uint32_t count = property.getCount();
    // The typed read fills exactly count values; a count the span cannot hold fails there.
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(Value);
    // A count beyond what the span could hold even deflated is refused before anything is allocated.
    if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        bytes > static_cast<uint64_t>(property.getValue().size()) * 1100 + 64) {
        // For a 100-byte span the bound is 100 * 1100 + 64 = 110064 bytes, so 13758 doubles pass
        // and 13759 do not.
        ExitMsg(__FILE__, __LINE__, "FBX_Loader::fbxdocElementPropertyToString: Failed to get values for {}", kind);
    }
    std::vector<Value> values(count);
    // The reader takes a size in bytes, not a count. The int32 limit above means this cast cannot
    // lose anything.
    if (count > 0 && !property.getValues(values.data(), static_cast<int32_t>(bytes))) {
        ExitMsg(__FILE__, __LINE__, "FBX_Loader::fbxdocElementPropertyToString: Failed to get values for {}", kind);
    }
    // Floating-point elements get the same six decimals as the single 'D' and 'F' values, so 0.5
    // reads "0.500000" in both. An empty array gives an empty string.
    if constexpr (std::is_floating_point_v<Value>) {
        return fmt::format("{}", fmt::join(values | std::views::transform([](Value v) {
                                               return fmt::format("{:f}", static_cast<double>(v));
                                           }),
                                           ", "));
    } else {
        return fmt::format("{}", fmt::join(values, ", "));
    }
}

}  // namespace

// The type code picks the conversion: lower-case codes are arrays, upper-case ones single values.
// Raw data is named and not printed, and a code without a case gives "UNKNOWN".
std::string FBX_Loader::fbxdocElementPropertyToString(const fbxdoc::IElementProperty& property) {
    const fbxdoc::DataSpan value = property.getValue();
    switch (property.getType()) {
        case 'D': return fmt::format("{:f}", value.toDouble());
        case 'F': return fmt::format("{:f}", static_cast<double>(value.toFloat()));
        case 'I': return fmt::format("{}", value.toInt());
        case 'L': return fmt::format("{}", value.toI64());
        case 'R': return "BINARY";
        case 'S': {
            // Text passes through this buffer, so at most 127 characters come back; name
            // comparisons built on this function share that limit.
            char text[128];
            value.toString(text, sizeof(text));
            return text;
        }
        case 'd': return ArrayToString<double>(property, "ARRAY_DOUBLE");
        case 'f': return ArrayToString<float>(property, "ARRAY_FLOAT");
        case 'i': return ArrayToString<int32_t>(property, "ARRAY_INT");
        case 'l': return ArrayToString<int64_t>(property, "ARRAY_LONG");
        default: return "UNKNOWN";
    }
}

// Looks at direct children only and returns the first match. A null element gives null, so calls
// can be chained without a test in between.
const fbxdoc::IElement* FindChildElement(const fbxdoc::IElement* element, std::string_view name) {
    if (element == nullptr) return nullptr;
    for (const fbxdoc::IElement* child = element->getFirstChild(); child != nullptr; child = child->getSibling()) {
        if (SpanText(child->getID()) == name) return child;
    }
    return nullptr;
}

// Splits a property entry into its four leading texts and a pointer to what follows. For "Lcl
// Scaling", "Lcl Scaling", "", "A", 1, 1, 1 the value points at the first 1.
PropertyStrings ReadPropertyStrings(const fbxdoc::IElement& entry, std::string owner) {
    PropertyStrings result;
    result.owner = std::move(owner);
    std::string* const texts[] = {&result.name, &result.type, &result.label, &result.flags};
    const fbxdoc::IElementProperty* property = entry.getFirstProperty();
    for (size_t i = 0; i < std::size(texts); ++i) {
        // An entry that ends early is fatal; i is then the number of texts already read, and the
        // name is still empty if even that was absent.
        if (property == nullptr)
            ExitMsg(__FILE__, __LINE__, "Property entry '{}' has {} of its 4 leading texts (name, type, label, flags) ({})",
                    result.name, i, result.owner);
        *texts[i] = FBX_Loader::fbxdocElementPropertyToString(*property);
        property = property->getNext();
    }
    // Null when the entry stops after its four texts. That is accepted here and left to the
    // functions that read the value.
    result.value = property;
    return result;
}

// `types` must hold at least one entry, because the message names the first as the expected type.
void RequirePropertyType(const PropertyStrings& entry, std::initializer_list<std::string_view> types) {
    if (std::find(types.begin(), types.end(), entry.type) != types.end()) return;
    ExitMsg(__FILE__, __LINE__, "Property '{}' is of type '{}', expected '{}' ({})", entry.name, entry.type,
            *types.begin(), entry.owner);
}

// Unlike FindP70Value, a missing value ends the program here and does not come back as "absent".
double ReadNumberProperty(const PropertyStrings& entry) {
    if (entry.value == nullptr) ExitMsg(__FILE__, __LINE__, "Property '{}' has no value ({})", entry.name, entry.owner);
    return entry.value->getValue().toDouble();
}

int32_t ReadIntProperty(const PropertyStrings& entry) {
    if (entry.value == nullptr) ExitMsg(__FILE__, __LINE__, "Property '{}' has no value ({})", entry.name, entry.owner);
    return entry.value->getValue().toInt();
}

glm::vec3 ReadVec3Properties(const PropertyStrings& entry) {
    glm::vec3 result(0.0f);
    const fbxdoc::IElementProperty* property = entry.value;
    // The step to the next property runs only after the current one passed the null test, so a
    // short entry is reported with the number of values it did have.
    for (int i = 0; i < 3; ++i, property = property->getNext()) {
        if (property == nullptr)
            ExitMsg(__FILE__, __LINE__, "Property '{}' has {} of 3 values ({})", entry.name, i, entry.owner);
        result[i] = static_cast<float>(property->getValue().toDouble());
    }
    return result;
}

const fbxdoc::IElement* FindPropertyBlock(const fbxdoc::IElement* element) {
    if (element == nullptr) return nullptr;
    for (const fbxdoc::IElement* child = element->getFirstChild(); child != nullptr; child = child->getSibling()) {
        const std::string_view id = SpanText(child->getID());
        if (id == "Properties70" || id == "Properties60") return child;
    }
    return nullptr;
}

bool IsPropertyEntry(const fbxdoc::IElement& entry, std::string_view name) {
    if (SpanText(entry.getID()) != "P") return false;
    const fbxdoc::IElementProperty* first = entry.getFirstProperty();
    return first != nullptr && FBX_Loader::fbxdocElementPropertyToString(*first) == name;
}

// Skips the same four texts as ReadPropertyStrings, but returns null for a short entry where that
// function is fatal.
const fbxdoc::IElementProperty* PropertyEntryValue(const fbxdoc::IElement& entry) {
    const fbxdoc::IElementProperty* value = entry.getFirstProperty();
    for (int i = 0; i < 4 && value != nullptr; ++i) value = value->getNext();
    return value;
}

// Returns nullopt for an absent property, which lets the caller tell it from a stored 0.
std::optional<double> FindP70Value(const fbxdoc::Object* object, std::string_view name) {
    if (object == nullptr) return std::nullopt;
    const fbxdoc::IElement* block = FindPropertyBlock(object->element);
    if (block == nullptr) return std::nullopt;
    for (const fbxdoc::IElement* entry = block->getFirstChild(); entry != nullptr; entry = entry->getSibling()) {
        if (!IsPropertyEntry(*entry, name)) continue;
        // A matching entry without a value does not end the search; a later entry of the same name
        // can still answer.
        if (const fbxdoc::IElementProperty* value = PropertyEntryValue(*entry)) return value->getValue().toDouble();
    }
    return std::nullopt;
}

// The margin above 1 lets through values that rounding pushed slightly over. NaN and negative
// numbers fail.
bool IsUnitValue(double value) { return std::isfinite(value) && value >= 0.0 && value <= 1.00001; }

// One bad channel turns the whole colour black: (0.5, 1.2, 0.1) gives (0, 0, 0). Accepted colours
// are returned unclamped, so 1.000005 stays as it is.
glm::vec3 CheckUnitColor(const glm::vec3& color) {
    const bool valid = IsUnitValue(color.x) && IsUnitValue(color.y) && IsUnitValue(color.z);
    return valid ? color : glm::vec3(0.0f);
}

// Logs an element, its properties and then its children by recursion, indented two spaces per
// level, so depth 3 starts at column 6.
void DumpElementTree(const fbxdoc::IElement* element, uint32_t depth) {
    if (element == nullptr) return;
    const std::string indent(depth * 2, ' ');
    LogVerbose("{}[{}]", indent, SpanText(element->getID()));
    for (const fbxdoc::IElementProperty* p = element->getFirstProperty(); p != nullptr; p = p->getNext()) {
        LogVerbose("{}  {}: '{}'", indent, static_cast<char>(p->getType()), FBX_Loader::fbxdocElementPropertyToString(*p));
    }
    for (const fbxdoc::IElement* child = element->getFirstChild(); child != nullptr; child = child->getSibling()) {
        DumpElementTree(child, depth + 1);
    }
}

}  // namespace fbx
