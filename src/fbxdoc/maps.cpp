/*
 * Implements the id and name maps on a slot table with two helpers beside it. An insertion grows
 * the table if needed, asks FreeSlots for the first free slot from the hashed home slot, then
 * records that slot in the ordered index, which is all that find consults. Table, free-slot finder
 * and index must change together, so both place and regrow update all three.
 */
#include "fbxdoc/maps.h"

#include <cstring>
#include <numeric>

namespace fbxdoc {

namespace {

uint64_t grownCapacity(uint64_t capacity) noexcept {
    return capacity <= 3 ? 4 : capacity * 2;
}

// An empty map has 0 >= 0 and grows before its first insertion. With capacity 4, a count of 2
// gives 8 < 12 and stays; a count of 3 gives 12 >= 12 and grows to 8.
bool needsGrowth(uint64_t count, uint64_t capacity) noexcept {
    return 4 * count >= 3 * capacity;
}

// Moves the slots into a table of the grown capacity, re-placing the occupied ones in old slot order.
template <typename Slot, typename Index, typename Place>
void regrow(std::unique_ptr<Slot[]>& slots, uint64_t& capacity, FreeSlots& free, Index& index, Place place) {
    auto old = std::move(slots);
    const uint64_t old_capacity = capacity;
    // Capacity, finder and index must be renewed before the first place call, which takes the hash
    // modulo the new capacity and writes to all of them.
    capacity = grownCapacity(capacity);
    slots = std::make_unique<Slot[]>(capacity);
    free.reset(capacity);
    index.clear();
    for (uint64_t i = 0; i < old_capacity; ++i) {
        if (old[i].occupied) {
            place(old[i]);
        }
    }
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
        // Bytes from 0x80 up count as negative, so 0xFF adds -1 modulo 2^64. For "ab" the hash is
        // 97 * 31 + 98 = 3105.
        const auto b = static_cast<int64_t>(static_cast<int8_t>(*p));
        h = h * 31 + static_cast<uint64_t>(b);
    }
    return h;
}

void FreeSlots::reset(uint64_t capacity) {
    next_.resize(capacity + 1);
    std::iota(next_.begin(), next_.end(), uint64_t{0});
}

uint64_t FreeSlots::root(uint64_t slot) noexcept {
    uint64_t r = slot;
    while (next_[r] != r) {
        r = next_[r];
    }
    // Points the slots just passed straight at the root, so later searches through a long occupied
    // run are short.
    while (next_[slot] != r) {
        const uint64_t next = next_[slot];
        next_[slot] = r;
        slot = next;
    }
    return r;
}

// With capacity 4 and slots 2 and 3 occupied, home 2 leads to the end marker 4, and the search
// restarts at slot 0.
uint64_t FreeSlots::first(uint64_t home) {
    const uint64_t end = next_.size() - 1;
    const uint64_t r = root(home);
    // Past the last slot the probe wraps to slot 0; a table kept below full always has a free slot.
    return r == end ? root(0) : r;
}

// Shorter spans sort first, so "b" comes before "aa"; equal lengths compare by bytes. Two empty
// spans are equivalent and never reach memcmp.
bool SpanBytesLess::operator()(const DataSpan& a, const DataSpan& b) const noexcept {
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a.size() != 0 && std::memcmp(a.begin, b.begin, a.size()) < 0;
}

ObjectEntry* IdMap::find(uint64_t id) const noexcept {
    const auto it = slot_of_.find(id);
    return it == slot_of_.end() ? nullptr : &slots[it->second].value;
}

ObjectEntry* IdMap::insert(uint64_t id) {
    // Looking up first means that a repeated id neither grows the table nor raises the count.
    if (ObjectEntry* entry = find(id)) {
        return entry;
    }
    if (needsGrowth(count, capacity)) {
        grow();
    }
    Slot slot;
    slot.key = id;
    slot.occupied = true;
    place(slot);
    ++count;
    return find(id);
}

void IdMap::place(Slot slot) {
    const uint64_t i = free_.first(hashId(slot.key) % capacity);
    slots[i] = slot;
    free_.occupy(i);
    slot_of_[slot.key] = i;
}

void IdMap::grow() {
    regrow(slots, capacity, free_, slot_of_, [this](const Slot& slot) { place(slot); });
}

const uint64_t* NameMap::find(const DataSpan& name) const noexcept {
    const auto it = slot_of_.find(name);
    return it == slot_of_.end() ? nullptr : &slots[it->second].id;
}

// Does not look for duplicates: a repeated name would take a second slot and redirect the index to
// it.
void NameMap::insert(const DataSpan& name, uint64_t id) {
    if (needsGrowth(count, capacity)) {
        grow();
    }
    Slot slot;
    slot.name = name;
    slot.id = id;
    slot.occupied = true;
    place(slot);
    ++count;
}

void NameMap::place(Slot slot) {
    const uint64_t i = free_.first(hashName(slot.name) % capacity);
    slots[i] = slot;
    free_.occupy(i);
    slot_of_[slot.name] = i;
}

void NameMap::grow() {
    regrow(slots, capacity, free_, slot_of_, [this](const Slot& slot) { place(slot); });
}

}  // namespace fbxdoc
