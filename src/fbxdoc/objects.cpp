/*
 * Reads the sections of an FBX document into the scene: connections, takes, objects, settings and
 * header. A missing section counts as nothing to do, while a malformed connection, take or object
 * makes its parser return false. parseObjects does the main work in fixed steps: register elements
 * by id, make objects, fill their arrays through jobs, link, then postprocess. Connections have to
 * be parsed before it, since linking walks scene.connections, and scene.version has to be known
 * before names, settings or header texts are read.
 */
#include "fbxdoc/objects.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "fbxdoc/object_kinds.h"
#include "fbxdoc/property_values.h"

namespace fbxdoc {

namespace {

// Accepts null, so callers can test a property that may not exist in one step.
bool isType(const Property* p, uint8_t type) noexcept {
    return p && p->type == type;
}

// A take's time pair: two 'L' properties in time units, as seconds.
bool readTimePair(const Element* element, double& from, double& to) noexcept {
    if (!element) {
        // An absent pair is fine and leaves `from` and `to` as they were; a pair that is present
        // but malformed is an error.
        return true;
    }
    const Property* a = element->first_property;
    const Property* b = a ? a->next : nullptr;
    if (!isType(a, 'L') || !isType(b, 'L')) {
        return false;
    }
    from = static_cast<double>(a->value.toI64()) * seconds_per_time_unit;
    to = static_cast<double>(b->value.toI64()) * seconds_per_time_unit;
    return true;
}

// Maps the file's time mode to frames per second; -1 stands for a mode that is not listed.
float frameRateOf(const GlobalSettings& settings) noexcept {
    switch (settings.TimeMode) {
    case 0:
        return 14;
    case 1:
        return 120;
    case 2:
        return 100;
    case 3:
        return 60;
    case 4:
        return 50;
    case 5:
        return 48;
    case 6:
    case 7:
        return 30;
    case 8:
    case 9:
        return 29.970026f;
    case 10:
        return 25;
    case 11:
        return 24;
    case 12:
        return 1000;
    case 13:
        return 23.976f;
    case 14:
        // The one mode whose rate comes from another setting, so the result depends on
        // CustomFrameRate having been read.
        return settings.CustomFrameRate;
    default:
        return -1;
    }
}

const Element* propertyList(const Element* owner) noexcept {
    if (!owner) {
        return nullptr;
    }
    const Element* list = owner->findChild("Properties70");
    // The older list is used only when the newer one is absent; the two are never merged.
    return list ? list : owner->findChild("Properties60");
}

// The jobs are handed over as untyped items, so the outcome goes into the job for the caller to
// check after the run.
void runParseJob(void* item) {
    auto* job = static_cast<ParseJob*>(item);
    job->failed = !job->function(*job->property, job->destination);
}

void runPostprocessJob(void* item) {
    auto* job = static_cast<PostprocessJob*>(item);
    job->failed = !postprocessObject(*job->object);
}

}  // namespace

DataSpan lastPropertyValue(const Element& element) noexcept {
    const Property* last = element.first_property;
    if (!last) {
        // An empty span matches no class name, so callers need no separate test for an element
        // without properties.
        return {};
    }
    while (last->next) {
        last = last->next;
    }
    return last->value;
}

DataSpan thirdPropertyValue(const Element& element) noexcept {
    const Property* second = element.getProperty(1);
    if (!second) {
        return {};
    }
    // Finds the class in both layouts: id, name, "Mesh" gives its third value, and name, "Mesh",
    // which has no id, gives its second.
    return second->next ? second->next->value : second->value;
}

// Runs the items in order on the calling thread. `item_size` is the stride in bytes: with 24, item
// 2 starts at byte 48. It must be the size of the real item type, or the function gets a pointer
// into the middle of an item.
void runJobsSerially(void (*function)(void* item), void* items, size_t item_size, uint64_t count) {
    auto* bytes = static_cast<unsigned char*>(items);
    for (uint64_t i = 0; i < count; ++i) {
        function(bytes + i * item_size);
    }
}

bool parseConnections(const Element& root, Scene& scene) {
    const Element* list = root.findChild("Connections");
    if (!list) {
        return true;
    }
    scene.connections.reserve(1024);
    for (const Element* entry = list->child; entry; entry = entry->sibling) {
        const Property* kind = entry->first_property;
        const Property* second = kind ? kind->next : nullptr;
        const Property* third = second ? second->next : nullptr;
        // Each kind needs at least the kind string and two more properties; one bad entry fails
        // the whole list.
        if (!isType(kind, 'S') || !third) {
            return false;
        }
        const Property* fourth = third->next;
        const Property* fifth = fourth ? fourth->next : nullptr;
        Connection connection;
        // Ids go through the same call that parseObjects uses for its map keys, so that both ends
        // of a connection can be found there.
        connection.from = scene.readOrAssignObjectId(*second);
        if (kind->value == "OO") {
            connection.type = Connection::OBJECT_OBJECT;
            connection.to = scene.readOrAssignObjectId(*third);
        } else if (kind->value == "OP") {
            // After the kind, "OP" holds from, to and the target's property, so it needs a fourth
            // value.
            if (!fourth) {
                return false;
            }
            connection.type = Connection::OBJECT_PROPERTY;
            connection.to = scene.readOrAssignObjectId(*third);
            connection.to_property = fourth->value;
        } else if (kind->value == "PO") {
            // Here the source's property comes before the target, so the target id is the fourth
            // value and not the third as in "OP".
            if (!fourth) {
                return false;
            }
            connection.type = Connection::PROPERTY_OBJECT;
            connection.from_property = third->value;
            connection.to = scene.readOrAssignObjectId(*fourth);
        } else if (kind->value == "PP") {
            // Both ends name a property: from, its property, to, its property. That takes five
            // values with the kind.
            if (!fifth) {
                return false;
            }
            connection.type = Connection::PROPERTY_PROPERTY;
            connection.from_property = third->value;
            connection.to = scene.readOrAssignObjectId(*fourth);
            connection.to_property = fifth->value;
        } else {
            return false;
        }
        scene.connections.push(connection);
    }
    return true;
}

bool parseTakes(Scene& scene) {
    const Element* list = scene.root_element->findChild("Takes");
    if (!list) {
        return true;
    }
    for (const Element* entry = list->child; entry; entry = entry->sibling) {
        // Other children of the list are skipped without error.
        if (!(entry->id == "Take")) {
            continue;
        }
        if (!isType(entry->first_property, 'S')) {
            return false;
        }
        Take take;
        take.name = entry->first_property->value;
        if (const Element* filename = entry->findChild("FileName")) {
            if (!isType(filename->first_property, 'S')) {
                return false;
            }
            take.filename = filename->first_property->value;
        }
        // Evaluated in order, so a bad local time stops before the reference time is read. The
        // take is pushed only when all its parts were accepted.
        if (!readTimePair(entry->findChild("LocalTime"), take.local_time_from, take.local_time_to) ||
            !readTimePair(entry->findChild("ReferenceTime"), take.reference_time_from, take.reference_time_to)) {
            return false;
        }
        scene.takes.push(take);
    }
    return true;
}

namespace {

// Why an object stops the load, naming it as the file does: its kind, its name without the class
// that text files put before it ("Geometry::Cube") and binary files after it, and its id.
std::string objectRefusal(const Scene& scene, const Element& element, uint64_t id, const char* why) {
    char text[256] = {};
    const Property* name_property = objectNameProperty(scene, element);
    if (name_property) {
        name_property->value.toString(text, sizeof(text));
    }
    std::string_view name = text;
    // "Geometry::Cube" becomes "Cube": the separator is found at 8 and 10 characters are removed.
    // In a binary value "::" can only belong to the name itself, so it is kept.
    if (const size_t separator = name.find("::"); separator != std::string_view::npos && name_property &&
                                                   !name_property->value.is_binary) {
        name.remove_prefix(separator + 2);
    }
    char kind[64] = {};
    element.id.toString(kind, sizeof(kind));
    // The reason may be null, in which case a general one is used.
    return fmt::format("{} '{}' (id {}): {}", kind, name, id, why ? why : "it cannot be read");
}

}  // namespace

// On false the scene is left partly filled, and scene.error is set only for a refused object or
// for arrays that claim too much.
bool parseObjects(const Element& root, Scene& scene, PageAllocator& allocator) {
    Element* objects = root.findChild("Objects");
    if (!objects) {
        return true;
    }
    // The root is registered under id 0, so connections that target 0 find it like any other
    // object.
    scene.root = allocator.allocate<Root>(scene, *scene.root_element);
    *scene.object_map.insert(0) = {scene.root_element, scene.root};

    for (Element* child = objects->child; child; child = child->sibling) {
        const Property* first = child->first_property;
        if (!first) {
            continue;
        }
        // An id is either a 64-bit integer or, in files without numeric ids, a string.
        if (first->type != 'L' && first->type != 'S') {
            return false;
        }
        // If two elements share an id, the later one replaces the earlier in the map, and only it
        // is made into an object.
        const uint64_t id = scene.readOrAssignObjectId(*first);
        *scene.object_map.insert(id) = {child, nullptr};
    }

    ParseJobs jobs;
    // Walks the map's slots, so objects are made and listed in slot order, not in the order of the
    // file.
    for (uint64_t slot = 0; slot < scene.object_map.capacity; ++slot) {
        IdMap::Slot& entry = scene.object_map.slots[slot];
        // Passes over free slots, the root made above and ids that have no element.
        if (!entry.occupied || (entry.value.object && entry.value.object == scene.root) || !entry.value.element) {
            continue;
        }
        Object* object = nullptr;
        if (!makeObject(scene, *entry.value.element, allocator, jobs, object)) {
            scene.error = objectRefusal(scene, *entry.value.element, entry.key, jobs.refusal);
            return false;
        }
        // The id map does not grow while objects are made, so `entry` stays valid.
        entry.value.object = object;
        if (object) {
            object->id = entry.key;
            scene.all_objects.push(object);
        }
    }

    // Compressed arrays together may inflate to 64 x the file + 64 MiB: each alone may claim a
    // thousand times its bytes, and a small file could otherwise fill memory before a read fails.
    const uint64_t allowed = 64 * scene.data.count + (uint64_t{64} << 20);
    // Worked through for a file of 1 MiB: 64 MiB plus 64 MiB allows 128 MiB in total.
    uint64_t claimed = 0;
    for (const ParseJob& job : jobs.jobs) {
        // Each claim is capped at one above the limit. That is still enough to exceed it, and a
        // huge claim cannot wrap the sum round to a small number.
        claimed += std::min(compressedArrayClaim(*job.property), allowed + 1);
        if (claimed > allowed) {
            scene.error = "its compressed arrays would inflate to more than 64 x the file's size + 64 MiB";
            return false;
        }
    }
    // The arrays must be filled before the post pass uses them. All jobs run even if one fails;
    // the failures are looked at afterwards.
    runJobsSerially(runParseJob, jobs.jobs.data, sizeof(ParseJob), jobs.jobs.count);
    for (const ParseJob& job : jobs.jobs) {
        if (job.failed) {
            return false;
        }
    }

    // Waits until all objects are made, because a connection may name objects in any order.
    if (!linkObjects(scene)) {
        return false;
    }

    Array<PostprocessJob> postprocess;
    // The capacity is read again here, since linking inserts ids and may have enlarged the map.
    for (uint64_t slot = 0; slot < scene.object_map.capacity; ++slot) {
        const IdMap::Slot& entry = scene.object_map.slots[slot];
        if (!entry.occupied || !entry.value.object) {
            continue;
        }
        bool deferred = false;
        if (!preparePostprocess(scene, *entry.value.object, deferred)) {
            return false;
        }
        if (deferred) {
            // The pointer is to the object and not to the map entry; `failed` starts as false.
            postprocess.push({entry.value.object, false});
        }
    }
    // Starts only after the loop above has finished, so poses and blend shape channels are
    // complete before any geometry, mesh or cluster is processed.
    runJobsSerially(runPostprocessJob, postprocess.data, sizeof(PostprocessJob), postprocess.count);
    for (const PostprocessJob& job : postprocess) {
        if (job.failed) {
            return false;
        }
    }
    return true;
}

void parseGlobalSettings(const Element& root, Scene& scene) {
    const Element* list = propertyList(root.findChild("GlobalSettings"));
    if (!list) {
        return;
    }
    GlobalSettings& s = scene.settings;
    struct IntField {
        const char* key;
        int32_t GlobalSettings::*field;
    };
    static constexpr IntField int_fields[] = {
        {"UpAxis", &GlobalSettings::UpAxis},
        {"UpAxisSign", &GlobalSettings::UpAxisSign},
        {"FrontAxis", &GlobalSettings::FrontAxis},
        {"FrontAxisSign", &GlobalSettings::FrontAxisSign},
        {"CoordAxis", &GlobalSettings::CoordAxis},
        {"CoordAxisSign", &GlobalSettings::CoordAxisSign},
        {"OriginalUpAxis", &GlobalSettings::OriginalUpAxis},
        {"OriginalUpAxisSign", &GlobalSettings::OriginalUpAxisSign},
        {"TimeMode", &GlobalSettings::TimeMode},
    };
    // The position of the value follows the file version: 7400 reads index 4, 6100 reads index 3.
    const int value_index = scene.version > 6100 ? 4 : 3;
    for (const Element* entry = list->child; entry; entry = entry->sibling) {
        if (!entry->first_property) {
            continue;
        }
        const DataSpan& key = entry->first_property->value;
        // An entry too short to have a value leaves its setting at the default.
        if (const Property* value = entry->getProperty(value_index)) {
            for (const IntField& f : int_fields) {
                if (key == f.key) {
                    s.*f.field = value->value.toInt();
                }
            }
            if (key == "UnitScaleFactor") {
                s.UnitScaleFactor = value->value.toFloat();
            } else if (key == "OriginalUnitScaleFactor") {
                s.OriginalUnitScaleFactor = value->value.toFloat();
            } else if (key == "CustomFrameRate") {
                s.CustomFrameRate = value->value.toFloat();
            } else if (key == "TimeSpanStart") {
                // The unsigned reading is cast back to signed, so a start before zero survives: a
                // value with all 64 bits set becomes -1 time unit, not a huge positive time.
                s.TimeSpanStart = static_cast<double>(static_cast<int64_t>(value->value.toU64())) * seconds_per_time_unit;
            } else if (key == "TimeSpanStop") {
                s.TimeSpanStop = static_cast<double>(static_cast<int64_t>(value->value.toU64())) * seconds_per_time_unit;
            }
        }
        // Worked out again after each entry, because TimeMode and CustomFrameRate may come in
        // either order; the last pass sees both.
        scene.scene_frame_rate = frameRateOf(s);
    }
}

void parseHeader(const Element& root, Scene& scene) {
    const Element* extension = root.findChild("FBXHeaderExtension");
    if (!extension) {
        return;
    }
    HeaderInfo& h = scene.header;
    if (const Element* info = extension->findChild("SceneInfo")) {
        const Element* list = propertyList(info);
        if (!list) {
            return;
        }
        struct TextField {
            const char* key;
            const char* HeaderInfo::*field;
        };
        // The part before the bar belongs to the key: "Original|ApplicationName" and
        // "LastSaved|ApplicationName" fill different fields.
        static constexpr TextField text_fields[] = {
            {"DocumentUrl", &HeaderInfo::DocumentUrl},
            {"SrcDocumentUrl", &HeaderInfo::SrcDocumentUrl},
            {"Original|ApplicationVendor", &HeaderInfo::OriginalApplicationVendor},
            {"Original|ApplicationName", &HeaderInfo::OriginalApplicationName},
            {"Original|ApplicationVersion", &HeaderInfo::OriginalApplicationVersion},
            {"Original|DateTime_GMT", &HeaderInfo::OriginalDateTimeGMT},
            {"Original|Filename", &HeaderInfo::OriginalFilename},
            {"Original|ApplicationActiveProject", &HeaderInfo::OriginalApplicationActiveProject},
            {"Original|ApplicationNativeFile", &HeaderInfo::OriginalApplicationNativeFile},
            {"LastSaved|ApplicationVendor", &HeaderInfo::LastSavedApplicationVendor},
            {"LastSaved|ApplicationName", &HeaderInfo::LastSavedApplicationName},
            {"LastSaved|ApplicationVersion", &HeaderInfo::LastSavedApplicationVersion},
            {"LastSaved|DateTime_GMT", &HeaderInfo::LastSavedDateTimeGMT},
        };
        const int value_index = scene.version > 6100 ? 4 : 3;
        for (const Element* entry = list->child; entry; entry = entry->sibling) {
            if (!entry->first_property) {
                continue;
            }
            const Property* value = entry->getProperty(value_index);
            for (const TextField& f : text_fields) {
                if (value && entry->first_property->value == f.key) {
                    // The field is a plain pointer, so it is given the scene's copy of the text.
                    h.*f.field = scene.copyHeaderString(value->value);
                }
            }
        }
    }
    // These entries stand directly under the extension and hold their value as the first property,
    // not in a property list. If a name is repeated, the last one stays.
    for (const Element* child = extension->child; child; child = child->sibling) {
        const Property* first = child->first_property;
        if (!first) {
            continue;
        }
        if (child->id == "FBXHeaderVersion") {
            h.FBXHeaderVersion = first->value.toInt();
        } else if (child->id == "FBXVersion") {
            h.FBXVersion = first->value.toInt();
        } else if (child->id == "EncryptionType") {
            h.EncryptionType = first->value.toInt();
        } else if (child->id == "Creator") {
            h.Creator = scene.copyHeaderString(first->value);
        } else if (child->id == "CreationTime") {
            h.CreationTime = scene.copyHeaderString(first->value);
        }
    }
}

}  // namespace fbxdoc
