// A pool of fixed-size records taken in blocks: the tessellator makes thousands of small records per
// polygon and frees them all at once, so records come from blocks of a few hundred and a returned
// record only goes back onto the pool's free list.
//
// Making a pool takes its first block at once. take() hands out a value-initialised record and makes
// a new block first whenever one free record or none is left; give() returns a record to the head of
// the free list. Blocks are freed only with the pool. Failure to get memory throws std::bad_alloc.
//
// The first block holds at most kFirstBlockItems records and each further block twice as many as the
// one before, up to the pool's block size: most polygons have a handful of corners, and a
// tessellator whose first blocks were full-sized would take and free over 128 KB for each of them,
// which the C library hands back to the system (and takes again) every time.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "tessellator/tess_alloc.h"

template <typename Item>
class TessBucketPool {
    static_assert(std::is_trivially_destructible_v<Item>, "pool records are never destroyed one by one");

public:
    static constexpr int kFirstBlockItems = 32;

    TessBucketPool(const char* name, int itemsPerBlock)
        : name_(name), itemsPerBlock_(itemsPerBlock),
          nextBlockItems_(itemsPerBlock < kFirstBlockItems ? itemsPerBlock : kFirstBlockItems) {
        addBlock();
    }

    TessBucketPool(const TessBucketPool&) = delete;
    TessBucketPool& operator=(const TessBucketPool&) = delete;

    Item* take() {
        if (freeHead_ == nullptr || freeHead_->nextFree == nullptr) {
            addBlock();
        }
        Slot* slot = freeHead_;
        freeHead_ = slot->nextFree;
        return ::new (static_cast<void*>(slot)) Item{};
    }

    void give(Item* item) noexcept {
        if (item == nullptr) {
            return;
        }
        Slot* slot = ::new (static_cast<void*>(item)) Slot{freeHead_};
        freeHead_ = slot;
    }

    const char* name() const noexcept { return name_; }
    int itemsPerBlock() const noexcept { return itemsPerBlock_; }
    std::size_t blockCount() const noexcept { return blocks_.size(); }

private:
    // Storage for one record; while free, its first bytes link to the next free record.
    struct Slot {
        Slot* nextFree;
    };
    struct alignas(alignof(Item) > alignof(Slot) ? alignof(Item) : alignof(Slot)) Storage {
        std::byte bytes[sizeof(Item) > sizeof(Slot) ? sizeof(Item) : sizeof(Slot)];
    };

    void addBlock() {
        tess::tessAllocate();
        blocks_.reserve(blocks_.size() + 1);
        // Not zeroed: every slot is written just below, and take() initialises the record it hands out.
        const int items = nextBlockItems_;
        auto block = std::make_unique_for_overwrite<Storage[]>(static_cast<std::size_t>(items));
        // Thread in address order: the first record becomes the head, the last links to the old head.
        Slot* next = freeHead_;
        for (int i = items - 1; i >= 0; --i) {
            next = ::new (static_cast<void*>(&block[static_cast<std::size_t>(i)])) Slot{next};
        }
        freeHead_ = next;
        blocks_.push_back(std::move(block));
        nextBlockItems_ = items > itemsPerBlock_ / 2 ? itemsPerBlock_ : items * 2;
    }

    const char* name_;
    int itemsPerBlock_;
    int nextBlockItems_;  // the size of the next block: doubling up to itemsPerBlock_
    Slot* freeHead_ = nullptr;
    std::vector<std::unique_ptr<Storage[]>> blocks_;
};
