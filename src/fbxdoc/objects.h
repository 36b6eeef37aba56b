// The document's sections read into the scene: "Connections", "Takes", "Objects" (one typed object
// per object element, the deferred array reads, the link pass and the post pass), "GlobalSettings"
// and "FBXHeaderExtension".
//
// Objects are made in the slot order of the scene's id map, so that order (not file order) is the
// order of the scene's object lists. Large arrays are not read while objects are made: parsers queue
// ParseJobs, which run in one batch once every object exists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fbxdoc/array.h"
#include "fbxdoc/scene.h"

namespace fbxdoc {

// A deferred array read: `function` fills `destination` from `property`.
struct ParseJob {
    const Property* property = nullptr;
    void* destination = nullptr;
    bool failed = false;
    bool (*function)(const Property&, void*) = nullptr;
};

struct PostprocessJob {
    Object* object = nullptr;
    bool failed = false;
};

// The job list that the object parsers fill, with why a parser refused its object.
struct ParseJobs {
    Array<ParseJob> jobs;
    const char* refusal = nullptr;

    // Records why the object is refused; false, for the parser to return.
    bool refuse(const char* why) noexcept {
        refusal = why;
        return false;
    }

    // Queues `reader(property, destination)`.
    template <auto Reader, typename Destination>
    void add(const Property& property, Destination& destination) {
        ParseJob& job = jobs.emplace();
        job.property = &property;
        job.destination = &destination;
        job.function = [](const Property& p, void* d) { return Reader(p, *static_cast<Destination*>(d)); };
    }
};

bool parseConnections(const Element& root, Scene& scene);
bool parseTakes(Scene& scene);
bool parseObjects(const Element& root, Scene& scene, PageAllocator& allocator);
void parseGlobalSettings(const Element& root, Scene& scene);
void parseHeader(const Element& root, Scene& scene);

// Calls function(item) on each of `count` items of `item_size` bytes, in order.
void runJobsSerially(void (*function)(void* item), void* items, size_t item_size, uint64_t count);

// The value of an element's "class": its last property, or its third (the second when it has no
// third); an empty span when the element has too few properties.
DataSpan lastPropertyValue(const Element& element) noexcept;
DataSpan thirdPropertyValue(const Element& element) noexcept;

}  // namespace fbxdoc
