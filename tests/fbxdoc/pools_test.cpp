/*
 * Tests the containers under the loader: a hash map from ids to entries, a hash map from names to
 * ids, a growable array and a page allocator. Many checks read capacity, count, slots or page
 * offsets directly, so they fix the growth rule and the placement of entries as well as the
 * results of lookups. Changing a hash, a load limit or the probing order will fail tests here even
 * if each lookup still works.
 */
#include "fbxdoc/array.h"
#include "fbxdoc/maps.h"
#include "fbxdoc/page_allocator.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

using fbxdoc::Array;
using fbxdoc::DataSpan;
using fbxdoc::IdMap;
using fbxdoc::NameMap;
using fbxdoc::PageAllocator;

// The span points into the string and copies nothing, so the string must outlive it. In a call
// such as hashName(span("abc")) the temporary lives until the full expression ends, which is long
// enough.
DataSpan span(const std::string& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    return {p, p + s.size(), true, 0};
}

// Slot index of an id, -1 when absent.
int64_t slotOf(const IdMap& map, uint64_t id) {
    // Walks the slots one by one instead of probing, so the answer shows where an id really sits
    // and does not depend on the map's own search.
    for (uint64_t i = 0; i < map.capacity; ++i) {
        if (map.slots[i].occupied && map.slots[i].key == id) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

TEST(IdMap, GrowsAtThreeQuartersAndReinsertsInSlotOrder) {
    IdMap map;
    EXPECT_EQ(map.find(7), nullptr);
    map.insert(0);
    EXPECT_EQ(map.capacity, 4u);
    map.insert(1);
    map.insert(2);
    EXPECT_EQ(map.capacity, 4u);
    EXPECT_EQ(slotOf(map, 0), 0);
    EXPECT_EQ(slotOf(map, 1), 1);
    EXPECT_EQ(slotOf(map, 2), 2);

    // A fourth entry would fill the table beyond three quarters, as 4 * 4 is more than 3 * 4, so
    // capacity doubles to 8. Three entries were exactly at the limit and did not trigger it.
    map.insert(3);
    EXPECT_EQ(map.capacity, 8u);
    EXPECT_EQ(map.count, 4u);
    EXPECT_EQ(slotOf(map, 0), 0);
    // Growth moves entries: id 1 goes from slot 1 to slot 5, and the two agree modulo 4, as they
    // do when the slot comes from the low bits of the hash. That leaves slot 1 free for id 3.
    EXPECT_EQ(slotOf(map, 1), 5);
    EXPECT_EQ(slotOf(map, 2), 2);
    EXPECT_EQ(slotOf(map, 3), 1);
}

TEST(IdMap, InsertOfAnExistingIdKeepsItsEntry) {
    IdMap map;
    fbxdoc::ObjectEntry* first = map.insert(42);
    // The map's own address is just a recognisable non-null marker; the test compares it and never
    // dereferences it.
    first->element = reinterpret_cast<fbxdoc::Element*>(&map);
    map.insert(1);
    map.insert(2);
    const uint64_t capacity = map.capacity;
    // With 3 entries in 4 slots the table is at its limit, so one more id would make it grow.
    // Inserting a known id must find it before growing, and the marker must survive.
    EXPECT_EQ(map.insert(42), map.find(42));
    EXPECT_EQ(map.find(42)->element, reinterpret_cast<fbxdoc::Element*>(&map));
    EXPECT_EQ(map.capacity, capacity);
    EXPECT_EQ(map.count, 3u);
    EXPECT_EQ(map.find(5), nullptr);
}

TEST(IdMap, ManyIdsAreAllFound) {
    IdMap map;
    for (uint64_t id = 1; id <= 5000; ++id) {
        map.insert(id * 7919);
    }
    EXPECT_EQ(map.count, 5000u);
    // The load limit in whole numbers: 20000 is at most 3 * 8192, and the next smaller capacity,
    // 4096, could not hold 5000 entries at all.
    EXPECT_LE(4 * map.count, 3 * map.capacity);
    for (uint64_t id = 1; id <= 5000; ++id) {
        ASSERT_NE(map.find(id * 7919), nullptr);
    }
    EXPECT_EQ(map.find(3), nullptr);
}

TEST(NameMap, HashTakesBytesAsSignedChars) {
    // Each step multiplies by 31 and adds the next byte: 97 * 31 + 98 is 3105, and 3105 * 31 + 99
    // is 96354.
    EXPECT_EQ(fbxdoc::hashName(span("abc")), 96354u);
    EXPECT_EQ(fbxdoc::hashName(span("")), 0u);
    // 0xE9 counts as -23: 'a' * 31 - 23.
    EXPECT_EQ(fbxdoc::hashName(span("a\xE9")), 97u * 31u - 23u);
    EXPECT_NE(fbxdoc::hashName(span("a\xE9")), fbxdoc::hashName(span("a\x69")));
}

TEST(NameMap, FindsByWholeNameAndGrows) {
    NameMap map;
    // Several names are prefixes of others, so a comparison that stopped at the shorter length
    // would find "Cube" when asked for "Cub".
    const std::string names[] = {"Cube", "Cube.001", "Camera", "Light", "Cub"};
    for (uint64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(map.find(span(names[i])), nullptr);
        map.insert(span(names[i]), i + 1);
    }
    EXPECT_EQ(map.capacity, 8u);
    for (uint64_t i = 0; i < 5; ++i) {
        ASSERT_NE(map.find(span(names[i])), nullptr);
        EXPECT_EQ(*map.find(span(names[i])), i + 1);
    }
    EXPECT_EQ(map.find(span("Cube.00")), nullptr);
}

TEST(Array, GrowthResizeAndEmplace) {
    Array<int> a;
    for (int i = 0; i < 5; ++i) {
        a.push(i);
    }
    EXPECT_EQ(a.capacity, 8u);
    EXPECT_EQ(a.count, 5u);
    int* storage = a.data;
    // Shrinking lowers the count but keeps the block, so pointers into it stay valid. Growing back
    // to 6 fits in the capacity of 8, and the added element reads as zero.
    a.resize(3);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(a.data, storage);
    a.resize(6);
    EXPECT_EQ(a[5], 0);
    EXPECT_EQ(a[2], 2);
    a.reserve(100);
    EXPECT_EQ(a.capacity, 100u);
    EXPECT_EQ(a[2], 2);
    a.emplace() = 9;
    EXPECT_EQ(a[6], 9);
    a.release();
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.capacity, 0u);
}

TEST(Array, ElementsThatOwnStorageMoveAndDie) {
    Array<Array<int>> nested;
    for (int i = 0; i < 20; ++i) {
        // Twenty appends force the outer array to grow several times. Each inner array must hand
        // over its block when moved; two owners of one block would free it twice.
        nested.emplace().push(i);
    }
    EXPECT_EQ(nested[13][0], 13);
}

// Large enough that one page holds a single record of this size but not two.
struct Big {
    char bytes[3 * 1024 * 1024];
};

TEST(PageAllocator, ARecordThatDoesNotFitStartsANewPage) {
    PageAllocator pages;
    pages.allocate<Big>();
    EXPECT_EQ(pages.pageCount(), 1u);
    pages.allocate<Big>();
    EXPECT_EQ(pages.pageCount(), 2u);
    EXPECT_EQ(pages.firstPageOffset(), sizeof(Big));
    // The next small record goes to the new page, not back into the old one.
    pages.allocate<char>();
    EXPECT_EQ(pages.pageCount(), 2u);
    // The offset belongs to the newest page, which is first in the list. It rises by one byte
    // here, leaving an odd offset that must be rounded up before the uint64_t below can be placed.
    EXPECT_EQ(pages.firstPageOffset(), sizeof(Big) + 1);
    auto* aligned = pages.allocate<uint64_t>();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 8, 0u);
}

int destroyed = 0;
struct Counted {
    ~Counted() { ++destroyed; }
};

TEST(PageAllocator, DestroysRecordsThatNeedIt) {
    destroyed = 0;
    {
        // The inner scope ends the allocator's life before the counter is read, because records
        // are destroyed together with their allocator.
        PageAllocator pages;
        pages.allocate<Counted>();
        pages.allocate<Counted>();
    }
    EXPECT_EQ(destroyed, 2);
}

}  // namespace

namespace {

// The inverse of the id hash, to make ids whose hashes the test chooses.
uint64_t unhashId(uint64_t h) {
    // Undoes a shift-and-xor by 31. The second term, at twice the shift, is enough because a third
    // at 93 would be past the 64 bits. The multiplications undo odd factors modulo 2^64, and the
    // steps run in the reverse order of the hash.
    h ^= (h >> 31) ^ (h >> 62);
    h *= 0x319642b2d24d8ec3ull;
    h ^= (h >> 27) ^ (h >> 54);
    h *= 0x96de1b173f119089ull;
    h ^= (h >> 30) ^ (h >> 60);
    return h;
}

TEST(IdMap, IdsThatAllShareOneHomeSlotStayFast) {
    // Every id's hash is a multiple of 2^20: all land on slot 0 at every capacity a file reaches.
    constexpr uint64_t n = 100000;
    IdMap map;
    // If each insertion walked one by one past the earlier entries, the k-th would take about k
    // steps, some 5 billion in total. No time is asserted; a slow map shows in how long the test
    // runs.
    for (uint64_t k = 1; k <= n; ++k) {
        const uint64_t id = unhashId(k << 20);
        ASSERT_EQ(fbxdoc::hashId(id), k << 20);
        map.insert(id);
    }
    EXPECT_EQ(map.count, n);
    for (uint64_t k = 1; k <= n; k += 997) {
        ASSERT_NE(map.find(unhashId(k << 20)), nullptr);
    }
    // Probing order is kept: the first id is in its home slot 0, the next ones follow it.
    EXPECT_EQ(slotOf(map, unhashId(uint64_t{1} << 20)), 0);
    EXPECT_EQ(slotOf(map, unhashId(uint64_t{2} << 20)), 1);
}

}  // namespace
