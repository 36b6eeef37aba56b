#include "fbxdoc/object_kinds.h"

namespace fbxdoc {

bool makeObject(Scene& scene, Element& element, PageAllocator& allocator, ParseJobs& /*jobs*/, Object*& out) {
    out = nullptr;
    if (element.id == "Model") {
        if (!element.getProperty(1)) {
            return true;
        }
        const DataSpan kind = thirdPropertyValue(element);
        if (kind == "LimbNode" || kind == "Root") {
            out = allocator.allocate<LimbNodeImpl>(scene, element);
        } else {
            out = allocator.allocate<NullImpl>(scene, element);
        }
    }
    return true;
}

bool linkObjects(Scene& scene) {
    for (const Connection& connection : scene.connections) {
        if (connection.type == Connection::PROPERTY_PROPERTY) {
            continue;
        }
        scene.object_map.insert(connection.to);
        scene.object_map.insert(connection.from);
    }
    return true;
}

bool preparePostprocess(Scene& /*scene*/, Object& /*object*/, bool& deferred) {
    deferred = false;
    return true;
}

bool postprocessObject(Object& /*object*/) {
    return true;
}

}  // namespace fbxdoc
