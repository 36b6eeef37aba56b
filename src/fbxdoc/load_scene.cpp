/*
 * Turns the bytes of an FBX file into a scene. loadScene calls readScene, which copies the bytes,
 * picks the binary or the text reader by the leading magic and hangs the top-level elements under
 * the scene's root element. Connections, takes, objects, settings and header are parsed next, then
 * linkParents and computeDepths finish the hierarchy. Their order matters: parents need the parsed
 * connections and objects, and depths need the parents. A step that reports failure sets the error
 * text and gives null, and the half-built scene is freed on the way out.
 */
#include "fbxdoc/load_scene.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "fbxdoc/ascii_format.h"
#include "fbxdoc/binary_format.h"
#include "fbxdoc/objects.h"

namespace fbxdoc {

namespace {

constexpr char binary_magic[] = "Kaydara FBX Binary";
constexpr uint64_t binary_magic_size = 18;
constexpr uint64_t binary_header_size = 27;

bool readBinaryTree(Scene& scene, std::string& error) {
    const uint64_t size = scene.data.count - 1;  // without the terminating zero
    if (size < binary_header_size) {
        error = fmt::format("the binary header needs {} bytes, the file has {}", binary_header_size, size);
        return false;
    }
    const uint8_t* bytes = scene.data.data;
    // The version is stored low byte first at offsets 23 to 26: the bytes E8 1C 00 00 give 232 +
    // 28 * 256 = 7400.
    scene.version = static_cast<uint32_t>(bytes[23]) | static_cast<uint32_t>(bytes[24]) << 8 |
                    static_cast<uint32_t>(bytes[25]) << 16 | static_cast<uint32_t>(bytes[26]) << 24;
    Cursor cursor{bytes + binary_header_size, bytes, bytes + size};
    // Points at the pointer that receives the next element: first the root's child, then the
    // previous element's sibling. This keeps file order without walking the list for each append.
    Element** link = &scene.root_element->child;
    for (;;) {
        Element* element = nullptr;
        const uint64_t start = static_cast<uint64_t>(cursor.current - bytes);
        if (!readBinaryElement(cursor, scene.version, scene.allocator, element)) {
            error = fmt::format("{} (in the top-level record at byte {}, read up to byte {} of {})",
                                cursor.error ? cursor.error : "a record cannot be read", start,
                                cursor.current - bytes, size);
            return false;
        }
        // A successful read without an element marks the end of the top-level list; bytes after it
        // are not looked at.
        if (!element) {
            break;
        }
        *link = element;
        link = &element->sibling;
    }
    // Tested after the records are read, so an old file with an unreadable record reports that
    // record instead of its version.
    if (scene.version < 6100) {
        error = fmt::format("binary version {} is older than 6100", scene.version);
        return false;
    }
    return true;
}

bool readTextTree(Scene& scene, std::string& error) {
    const uint8_t* bytes = scene.data.data;
    // The end excludes the added zero byte, which would otherwise be taken for the start of an
    // element.
    Cursor cursor{bytes, bytes, bytes + scene.data.count - 1};
    Element** link = &scene.root_element->child;
    while (cursor.current < cursor.end) {
        const uint8_t c = *cursor.current;
        if (c == ';' || c == '\r' || c == '\n') {
            skipTextLine(cursor);
            continue;
        }
        Element* element = nullptr;
        const uint8_t* start = cursor.current;
        if (!readTextElement(cursor, scene.allocator, element)) {
            error = fmt::format("the text element starting on line {} cannot be read",
                                std::count(bytes, start, uint8_t{'\n'}) + 1);
            return false;
        }
        *link = element;
        link = &element->sibling;
    }
    // Text files carry their version in an element. Without it scene.version keeps its earlier
    // value, and no minimum version is enforced here.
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
        // Either id may be unknown or have no object, and such connections are skipped. Only nodes
        // become parents; a later match overwrites an earlier one.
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
        // Depth -1 means not yet known. Objects filled in by an earlier walk are skipped, and
        // later walks stop at them.
        if (object->depth != -1) {
            continue;
        }
        // Walk up to the topmost ancestor or to one whose depth is already known.
        uint64_t steps = 0;
        Object* top = object;
        while (top->parent && top->depth == -1) {
            top = top->parent;
            // Meeting the object again means it lies on the cycle itself, as when it is its own
            // parent. A cycle further up never returns to it, so only the step limit ends that
            // walk.
            if (top == object || ++steps > max_chain) {
                return false;
            }
        }
        if (top->depth == -1) {
            top->depth = 0;
        }
        // Fill the chain from the object up, each ancestor one less than its child.
        auto d = static_cast<int32_t>(top->depth + static_cast<int64_t>(steps));
        // With a known ancestor at depth 3 and two steps, the object gets 5 and its parent 4; the
        // ancestor keeps its value.
        for (Object* o = object; o != top; o = o->parent) {
            o->depth = d--;
        }
    }
    return true;
}

IScene* readScene(const uint8_t* data, uint64_t size, std::string& error) {
    auto scene = std::make_unique<Scene>();
    scene->root_element = scene->allocator.allocate<Element>();
    // The copy ends with a zero byte so that text conversions stop at the end of the file.
    scene->data.resize(size + 1);
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size) {
        std::memcpy(scene->data.data, data, static_cast<size_t>(size));
    }
    scene->data[size] = 0;

    const bool binary = size >= binary_magic_size && std::memcmp(data, binary_magic, binary_magic_size) == 0;
    const bool tree_read = binary ? readBinaryTree(*scene, error) : readTextTree(*scene, error);
    if (!tree_read) {
        return nullptr;
    }
    if (!parseConnections(*scene->root_element, *scene)) {
        error = "a connection cannot be read";
        return nullptr;
    }
    if (!parseTakes(*scene)) {
        error = "a take cannot be read";
        return nullptr;
    }
    if (!parseObjects(*scene->root_element, *scene, scene->allocator)) {
        error = scene->error.empty() ? "an object cannot be read" : scene->error;
        return nullptr;
    }
    parseGlobalSettings(*scene->root_element, *scene);
    parseHeader(*scene->root_element, *scene);
    linkParents(*scene);
    if (!computeDepths(*scene)) {
        error = "the objects' parent connections form a cycle";
        return nullptr;
    }
    // From here the caller owns the scene; every earlier return lets the unique_ptr delete it.
    return scene.release();
}

}  // namespace

IScene* loadScene(const uint8_t* data, uint64_t size, std::string* error) {
    std::string reason;
    IScene* scene = readScene(data, size, reason);
    if (!scene && error) {
        *error = std::move(reason);
    }
    return scene;
}

}  // namespace fbxdoc
