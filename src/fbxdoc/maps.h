// The FBX reader's open-addressing maps: object ids to their element and object, and object names to
// ids. Linear probing in one slot table kept at most three quarters full.
//
// Their slot order is the scene's object order, so hashing, probing and growth are fixed:
// - id hash: the splitmix64 finaliser; name hash: h = h * 31 + b over the bytes taken as signed chars;
// - home slot: hash modulo capacity; probe forward, wrapping to slot 0;
// - growth (when 4 * count >= 3 * capacity before an insertion): capacity 4 when it is 3 or less, else
//   twice; old occupied slots are re-inserted in old slot order.
// Entries are never removed. Pointers into slots are valid until the next insertion.
// Beside the slot table each map keeps a free-slot finder and an ordered key index, so that inserts
// and look-ups stay fast however a file's keys cluster; slot placement is exactly the probing rule.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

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

// The first unoccupied slot at or after a home slot, wrapping to slot 0: a union-find over the slots
// in which an occupied slot points on to its successor.
class FreeSlots {
public:
    void reset(uint64_t capacity);
    uint64_t first(uint64_t home);
    void occupy(uint64_t slot) noexcept { next_[slot] = slot + 1; }

private:
    uint64_t root(uint64_t slot) noexcept;
    std::vector<uint64_t> next_;  // one more than the slots: the last one marks the end of the table
};

struct SpanBytesLess {
    bool operator()(const DataSpan& a, const DataSpan& b) const noexcept;
};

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
    void place(Slot slot);

    FreeSlots free_;
    std::map<uint64_t, uint64_t> slot_of_;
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
    void place(Slot slot);

    FreeSlots free_;
    std::map<DataSpan, uint64_t, SpanBytesLess> slot_of_;
};

}  // namespace fbxdoc
