// The base of every object of an FBX scene's graph, and the node kinds that add nothing to it.
//
// An object is made from one element under "Objects" and lives in the scene's pages. Its name is the
// element's name property, cut to 127 bytes and NUL-terminated (a binary "name\0\1Class" reads as its
// name part). `parent` is set only when a connection hangs the object under a node; `depth` counts
// its ancestors.
#pragma once

#include <cstdint>

#include "fbxdoc/element.h"
#include "fbxdoc/vec_types.h"

namespace fbxdoc {

class Scene;

// The property that names an object's element: its first in files before version 6200 that start
// with a string, else its second; null when there is none.
const Property* objectNameProperty(const Scene& scene, const Element& element) noexcept;

class Object {
public:
    enum class Type : int32_t {
        ROOT = 0,
        GEOMETRY = 1,
        SHAPE = 2,
        MATERIAL = 3,
        MESH = 4,
        TEXTURE = 5,
        LIMB_NODE = 6,
        NULL_NODE = 7,
        CAMERA = 8,
        LIGHT = 9,
        NODE_ATTRIBUTE = 10,
        CLUSTER = 11,
        SKIN = 12,
        BLEND_SHAPE = 13,
        BLEND_SHAPE_CHANNEL = 14,
        ANIMATION_STACK = 15,
        ANIMATION_LAYER = 16,
        ANIMATION_CURVE = 17,
        ANIMATION_CURVE_NODE = 18,
        POSE = 19,
    };

    uint64_t id = 0;
    int32_t depth = -1;
    Object* parent = nullptr;
    char name[128] = {};
    Element* element = nullptr;
    Object* node_attribute = nullptr;
    bool is_node = false;
    Scene* scene = nullptr;

    Object(Scene& owner, Element& source);
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual Type getType() const = 0;

    // The entry of a named property in "Properties70", or else "Properties60" (then
    // `is_properties60` is true); null when neither list has it.
    Element* findProperty(const char* property_name, bool& is_properties60) const noexcept;
    // The first value of a named property (index 4 in "Properties70", 3 in "Properties60").
    Property* findPropertyValue(const char* property_name) const noexcept;
    int32_t readIntProperty(const char* property_name, int32_t default_value) const noexcept;
    // Three consecutive values; the default when the entry has fewer.
    DVec3 readVec3Property(const char* property_name, const DVec3& default_value) const noexcept;

    // Transforms (rest values from the "Lcl" properties; rotations in degrees).
    DVec3 getLocalTranslation() const noexcept;
    DVec3 getLocalRotation() const noexcept;
    DVec3 getLocalScaling() const noexcept;
    Matrix evalLocal(const DVec3& translation, const DVec3& rotation, const DVec3& scaling) const noexcept;
    Matrix getGlobalTransform() const;
};

class Root final : public Object {
public:
    Root(Scene& owner, Element& source);
    Type getType() const override { return Type::ROOT; }
};

class LimbNodeImpl final : public Object {
public:
    LimbNodeImpl(Scene& owner, Element& source) : Object(owner, source) { is_node = true; }
    Type getType() const override { return Type::LIMB_NODE; }
};

class NullImpl final : public Object {
public:
    NullImpl(Scene& owner, Element& source) : Object(owner, source) { is_node = true; }
    Type getType() const override { return Type::NULL_NODE; }
};

}  // namespace fbxdoc
