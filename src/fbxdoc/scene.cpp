/*
 * Resolves object ids from properties and serves take lookup and header text from the scene's own
 * storage. A property of any type but 'S' carries the id as a number, while an 'S' property goes
 * through name_map. readOrAssignObjectId adds unknown names to that map and readObjectId only
 * consults it, so a name has to be assigned before it can be found.
 */
#include "fbxdoc/scene.h"

namespace fbxdoc {

namespace {

struct HeaderString {
    char text[255];
};

}  // namespace

const Take* Scene::getTake(const char* name) const {
    for (const Take& take : takes) {
        if (take.name == name) {
            return &take;
        }
    }
    return nullptr;
}

bool Scene::readObjectId(const Property* property, uint64_t& id) const noexcept {
    if (!property) {
        return false;
    }
    if (property->type != 'S') {
        id = property->value.toU64();
        return true;
    }
    if (property->value == "Scene") {
        return false;
    }
    const uint64_t* known = name_map.find(property->value);
    if (!known) {
        return false;
    }
    id = *known;
    return true;
}

uint64_t Scene::readOrAssignObjectId(const Property& property) {
    if (property.type != 'S') {
        return property.value.toU64();
    }
    if (property.value == "Scene") {
        return 0;
    }
    if (const uint64_t* known = name_map.find(property.value)) {
        return *known;
    }
    // With two names already stored the new one gets 3; ids start at 1, which keeps 0 for "Scene".
    const uint64_t id = name_map.count + 1;
    name_map.insert(property.value, id);
    return id;
}

const char* Scene::copyHeaderString(const DataSpan& value) {
    HeaderString* copy = allocator.allocate<HeaderString>();
    value.toString(copy->text, sizeof(copy->text));
    return copy->text;
}

}  // namespace fbxdoc
