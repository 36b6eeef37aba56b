#include "fbxdoc/object.h"

#include <cstring>

#include "fbxdoc/scene.h"

namespace fbxdoc {

Object::Object(Scene& owner, Element& source) : element(&source), scene(&owner) {
    const Property* first = source.first_property;
    const Property* name_property =
        owner.version < 6200 && first && first->type == 'S' ? first : source.getProperty(1);
    if (name_property) {
        name_property->value.toString(name, sizeof(name));
    }
}

Root::Root(Scene& owner, Element& source) : Object(owner, source) {
    std::strcpy(name, "RootNode");
    is_node = true;
    id = 0;
}

}  // namespace fbxdoc
