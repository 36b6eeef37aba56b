#include "fbxdoc/maps.h"

namespace fbxdoc {

namespace {

uint64_t grownCapacity(uint64_t capacity) noexcept {
    return capacity <= 3 ? 4 : capacity * 2;
}

bool needsGrowth(uint64_t count, uint64_t capacity) noexcept {
    return 4 * count >= 3 * capacity;
}

// The first unoccupied slot from the home slot of `hash`, probing forward and wrapping.
template <typename Slot>
uint64_t freeSlot(const Slot* slots, uint64_t capacity, uint64_t hash) noexcept {
    uint64_t i = hash % capacity;
    while (slots[i].occupied) {
        i = (i + 1) % capacity;
    }
    return i;
}

// Moves the occupied slots, in old slot order, into a table of the grown capacity.
template <typename Slot, typename Hash>
void growTable(std::unique_ptr<Slot[]>& slots, uint64_t& capacity, Hash hash) {
    const uint64_t new_capacity = grownCapacity(capacity);
    auto grown = std::make_unique<Slot[]>(new_capacity);
    for (uint64_t old = 0; old < capacity; ++old) {
        if (slots[old].occupied) {
            grown[freeSlot(grown.get(), new_capacity, hash(slots[old]))] = slots[old];
        }
    }
    slots = std::move(grown);
    capacity = new_capacity;
}

}  // namespace

uint64_t hashId(uint64_t id) noexcept {
    uint64_t h = id;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

uint64_t hashName(const DataSpan& name) noexcept {
    uint64_t h = 0;
    for (const uint8_t* p = name.begin; p != name.end; ++p) {
        const auto b = static_cast<int64_t>(static_cast<int8_t>(*p));
        h = h * 31 + static_cast<uint64_t>(b);
    }
    return h;
}

ObjectEntry* IdMap::find(uint64_t id) const noexcept {
    if (capacity == 0) {
        return nullptr;
    }
    for (uint64_t i = hashId(id) % capacity; slots[i].occupied; i = (i + 1) % capacity) {
        if (slots[i].key == id) {
            return &slots[i].value;
        }
    }
    return nullptr;
}

ObjectEntry* IdMap::insert(uint64_t id) {
    if (ObjectEntry* entry = find(id)) {
        return entry;
    }
    if (needsGrowth(count, capacity)) {
        grow();
    }
    const uint64_t i = freeSlot(slots.get(), capacity, hashId(id));
    slots[i].key = id;
    slots[i].value = {};
    slots[i].occupied = true;
    ++count;
    return &slots[i].value;
}

void IdMap::grow() {
    growTable(slots, capacity, [](const Slot& slot) { return hashId(slot.key); });
}

const uint64_t* NameMap::find(const DataSpan& name) const noexcept {
    if (capacity == 0) {
        return nullptr;
    }
    for (uint64_t i = hashName(name) % capacity; slots[i].occupied; i = (i + 1) % capacity) {
        if (slots[i].name.sameBytes(name)) {
            return &slots[i].id;
        }
    }
    return nullptr;
}

void NameMap::insert(const DataSpan& name, uint64_t id) {
    if (needsGrowth(count, capacity)) {
        grow();
    }
    const uint64_t i = freeSlot(slots.get(), capacity, hashName(name));
    slots[i].name = name;
    slots[i].id = id;
    slots[i].occupied = true;
    ++count;
}

void NameMap::grow() {
    growTable(slots, capacity, [](const Slot& slot) { return hashName(slot.name); });
}

}  // namespace fbxdoc
