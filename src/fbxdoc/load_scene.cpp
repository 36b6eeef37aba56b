#include "fbxdoc/load_scene.h"

#include <cstring>
#include <memory>

#include "fbxdoc/ascii_format.h"
#include "fbxdoc/binary_format.h"
#include "fbxdoc/objects.h"

namespace fbxdoc {

namespace {

constexpr char binary_magic[] = "Kaydara FBX Binary";
constexpr uint64_t binary_magic_size = 18;
constexpr uint64_t binary_header_size = 27;

bool readBinaryTree(Scene& scene) {
    const uint64_t size = scene.data.count - 1;  // without the terminating zero
    if (size < binary_header_size) {
        return false;
    }
    const uint8_t* bytes = scene.data.data;
    scene.version = static_cast<uint32_t>(bytes[23]) | static_cast<uint32_t>(bytes[24]) << 8 |
                    static_cast<uint32_t>(bytes[25]) << 16 | static_cast<uint32_t>(bytes[26]) << 24;
    Cursor cursor{bytes + binary_header_size, bytes, bytes + size};
    Element** link = &scene.root_element->child;
    for (;;) {
        Element* element = nullptr;
        if (!readBinaryElement(cursor, scene.version, scene.allocator, element)) {
            return false;
        }
        if (!element) {
            break;
        }
        *link = element;
        link = &element->sibling;
    }
    return scene.version >= 6100;
}

bool readTextTree(Scene& scene) {
    const uint8_t* bytes = scene.data.data;
    Cursor cursor{bytes, bytes, bytes + scene.data.count - 1};
    Element** link = &scene.root_element->child;
    while (cursor.current < cursor.end) {
        const uint8_t c = *cursor.current;
        if (c == ';' || c == '\r' || c == '\n') {
            skipTextLine(cursor);
            continue;
        }
        Element* element = nullptr;
        if (!readTextElement(cursor, scene.allocator, element)) {
            return false;
        }
        *link = element;
        link = &element->sibling;
    }
    const Element* header = scene.root_element->findChild("FBXHeaderExtension");
    const Element* version = header ? header->findChild("FBXVersion") : nullptr;
    if (version && version->first_property) {
        scene.version = static_cast<uint32_t>(version->first_property->value.toInt());
    }
    return true;
}

// Hangs every object under the node that the last object-object connection names as its parent.
void linkParents(Scene& scene) {
    for (const Connection& connection : scene.connections) {
        if (connection.type != Connection::OBJECT_OBJECT) {
            continue;
        }
        const ObjectEntry* to = scene.object_map.find(connection.to);
        const ObjectEntry* from = scene.object_map.find(connection.from);
        if (to && from && to->object && from->object && to->object->is_node) {
            from->object->parent = to->object;
        }
    }
}

// Gives every object its number of ancestors; false when the parent links form a cycle.
bool computeDepths(Scene& scene) {
    // A chain longer than the number of objects (the Root included) must revisit one of them.
    const uint64_t max_chain = scene.all_objects.count + 1;
    for (Object* object : scene.all_objects) {
        if (object->depth != -1) {
            continue;
        }
        // Walk up to the topmost ancestor or to one whose depth is already known.
        uint64_t steps = 0;
        Object* top = object;
        while (top->parent && top->depth == -1) {
            top = top->parent;
            if (top == object || ++steps > max_chain) {
                return false;
            }
        }
        if (top->depth == -1) {
            top->depth = 0;
        }
        // Fill the chain from the object up, each ancestor one less than its child.
        auto d = static_cast<int32_t>(top->depth + static_cast<int64_t>(steps));
        for (Object* o = object; o != top; o = o->parent) {
            o->depth = d--;
        }
    }
    return true;
}

}  // namespace

IScene* loadScene(const uint8_t* data, uint64_t size) {
    auto scene = std::make_unique<Scene>();
    scene->root_element = scene->allocator.allocate<Element>();
    // The copy ends with a zero byte so that text conversions stop at the end of the file.
    scene->data.resize(size + 1);
    if (size) {
        std::memcpy(scene->data.data, data, static_cast<size_t>(size));
    }
    scene->data[size] = 0;

    const bool binary = size >= binary_magic_size && std::memcmp(data, binary_magic, binary_magic_size) == 0;
    const bool tree_read = binary ? readBinaryTree(*scene) : readTextTree(*scene);
    if (!tree_read) {
        return nullptr;
    }
    if (!parseConnections(*scene->root_element, *scene) || !parseTakes(*scene) ||
        !parseObjects(*scene->root_element, *scene, scene->allocator)) {
        return nullptr;
    }
    parseGlobalSettings(*scene->root_element, *scene);
    parseHeader(*scene->root_element, *scene);
    linkParents(*scene);
    if (!computeDepths(*scene)) {
        return nullptr;
    }
    return scene.release();
}

}  // namespace fbxdoc
