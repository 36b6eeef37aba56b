// The FBX reader's open-addressing maps: object ids to their element and object, and object names to
// ids. Linear probing in one slot table kept at most three quarters full.
//
// Their slot order is the scene's object order, so hashing, probing and growth are fixed:
// - id hash: the splitmix64 finaliser; name hash: h = h * 31 + b over the bytes taken as signed chars;
// - home slot: hash modulo capacity; probe forward, wrapping to slot 0;
// - growth (when 4 * count >= 3 * capacity before an insertion): capacity 4 when it is 3 or less, else
//   twice; old occupied slots are re-inserted in old slot order.
// Entries are never removed. Pointers into slots are valid until the next insertion.
#pragma once

#include <cstdint>
#include <memory>

#include "fbxdoc/data_span.h"

namespace fbxdoc {

struct Element;
class Object;

struct ObjectEntry {
    Element* element = nullptr;
    Object* object = nullptr;
};

uint64_t hashId(uint64_t id) noexcept;
uint64_t hashName(const DataSpan& name) noexcept;

class IdMap {
public:
    struct Slot {
        uint64_t key = 0;
        ObjectEntry value;
        bool occupied = false;
    };

    std::unique_ptr<Slot[]> slots;
    uint64_t count = 0;
    uint64_t capacity = 0;

    ObjectEntry* find(uint64_t id) const noexcept;
    // The id's entry, inserted empty ({null, null}) when absent.
    ObjectEntry* insert(uint64_t id);

private:
    void grow();
};

class NameMap {
public:
    struct Slot {
        DataSpan name;
        uint64_t id = 0;
        bool occupied = false;
    };

    std::unique_ptr<Slot[]> slots;
    uint64_t count = 0;
    uint64_t capacity = 0;

    const uint64_t* find(const DataSpan& name) const noexcept;
    // Adds a name that find did not find.
    void insert(const DataSpan& name, uint64_t id);

private:
    void grow();
};

}  // namespace fbxdoc
