// Free helpers of the FBX importer: unit and axis rules that need no loader state, and the walks
// over the reader's element tree that turn "Properties70" entries into text and numbers.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace fbxdoc {
class IScene;
class IElement;
class IElementProperty;
class Object;
struct DataSpan;
struct Matrix;
}  // namespace fbxdoc

namespace fbx {

// Meters per FBX unit from the document's "UnitScaleFactor" (centimeters per unit), read from the
// global settings' property block. Only the common units are accepted (1 m, 1 dm, 1 cm, 1 mm per
// unit); anything else, and a file that does not give the setting, is fatal.
float ReadFbxMetersPerUnit(const fbxdoc::IScene* scene);

// The matrix that turns a file's axis system into the engine's Y-up frame: the file's up axis
// (times its sign) lands on +Y, and CoordAxis 1 mirrors Z. Fatal for an up axis other than 0, 1
// or 2 ("Unexpected up-vector").
glm::mat4 AxisMatrix(int upAxis, int upAxisSign, int coordAxis);

// Scales the translation column of `matrix` by `factor`; rotation and scale stay. Fatal for a
// factor that is not finite.
void ScaleTranslationOnly(glm::mat4& matrix, float factor);

// A reader matrix (doubles, column-major) narrowed to float.
glm::mat4 ToFloatMatrix(const fbxdoc::Matrix& matrix);

// Quantises a projected corner coordinate for the polygon corner map (0 for values out of range).
int32_t QuantiseCorner(float value);

// The name of a reader object type for trace lines ("MESH", "NULL_NODE", ... or "UNKNOWN").
const char* ObjectTypeName(int32_t type);

// The name the engine gives a reader object: text files write "Model::rsteer" where binary files
// write "rsteer" (the class follows after a zero byte there), and a scene finds a node by the same
// name in either. Only the first "Class::" of a text file's name is taken off.
std::string EngineName(const fbxdoc::Object& object);

// The bytes of a reader span as text (an element's name, a string value).
std::string_view SpanText(const fbxdoc::DataSpan& span);

// The first child of `element` whose name is exactly `name`; null when none (or no element).
const fbxdoc::IElement* FindChildElement(const fbxdoc::IElement* element, std::string_view name);

// The four leading texts of a "Properties70" entry and its first value property (null when the
// entry has only the four texts), with the object the entry belongs to ("light 'Lamp'"), which the
// stops below name. Fatal for an entry with fewer than four texts.
struct PropertyStrings {
    std::string name;
    std::string type;
    std::string label;
    std::string flags;
    const fbxdoc::IElementProperty* value = nullptr;
    std::string owner;
};
PropertyStrings ReadPropertyStrings(const fbxdoc::IElement& entry, std::string owner);

// Stops, naming the object and the entry, when the entry's type is none of `types` (the file's
// tools write the numbers of one setting as "Number" or "double").
void RequirePropertyType(const PropertyStrings& entry, std::initializer_list<std::string_view> types);

// The value of an entry as a number (raw bytes in a binary file, decimal text otherwise). Fatal
// "Property '<entry>' has no value" when the entry ends after its four texts.
double ReadNumberProperty(const PropertyStrings& entry);
int32_t ReadIntProperty(const PropertyStrings& entry);

// Three consecutive value properties from the entry's first value, narrowed to float. Fatal
// "Property '<entry>' has {} of 3 values (<owner>)" when fewer follow: a short entry is a damaged file, and
// reading on would take the next entry's bytes.
glm::vec3 ReadVec3Properties(const PropertyStrings& entry);

// The "Properties70" (or older "Properties60") block among an element's children; null when none.
const fbxdoc::IElement* FindPropertyBlock(const fbxdoc::IElement* element);
// Whether a block's child is a "P" entry named `name`.
bool IsPropertyEntry(const fbxdoc::IElement& entry, std::string_view name);
// An entry's first value, after its four leading texts; null when it has none.
const fbxdoc::IElementProperty* PropertyEntryValue(const fbxdoc::IElement& entry);

// The value of the "Properties70" entry `name` of an object's element, when it has one with a value.
std::optional<double> FindP70Value(const fbxdoc::Object* object, std::string_view name);

// Finite and within 0 .. 1.00001: a colour component or factor the importer accepts.
bool IsUnitValue(double value);
// The colour when every component is a unit value, else black.
glm::vec3 CheckUnitColor(const glm::vec3& color);

// Writes an element, its properties and its children to the verbose log.
void DumpElementTree(const fbxdoc::IElement* element, uint32_t depth);

}  // namespace fbx
