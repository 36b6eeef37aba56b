/*
 * Picks the property that names an element and copies it into the object during construction.
 */
#include "fbxdoc/object.h"

#include <cstring>

#include "fbxdoc/scene.h"

namespace fbxdoc {

const Property* objectNameProperty(const Scene& scene, const Element& element) noexcept {
    const Property* first = element.first_property;
    return scene.version < 6200 && first && first->type == 'S' ? first : element.getProperty(1);
}

Object::Object(Scene& owner, Element& source) : element(&source), scene(&owner) {
    const Property* name_property = objectNameProperty(owner, source);
    if (name_property) {
        name_property->value.toString(name, sizeof(name));
    }
}

Root::Root(Scene& owner, Element& source) : Object(owner, source) {
    // Runs after the base constructor and so replaces whatever name was read from the source
    // element.
    std::strcpy(name, "RootNode");
    is_node = true;
    id = 0;
}

}  // namespace fbxdoc
