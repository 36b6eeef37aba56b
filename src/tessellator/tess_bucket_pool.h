// A pool of fixed-size records taken in blocks: the tessellator makes thousands of small records per
// polygon and frees them all at once, so records come from blocks of a few hundred and a returned
// record only goes back onto the pool's free list.
//
// Making a pool takes its first block at once. take() hands out a value-initialised record and makes
// a new block first whenever one free record or none is left; give() returns a record to the head of
// the free list. Blocks are freed only with the pool. Failure to get memory throws std::bad_alloc.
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
    TessBucketPool(const char* name, int itemsPerBlock) : name_(name), itemsPerBlock_(itemsPerBlock) {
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
        auto block = std::make_unique_for_overwrite<Storage[]>(static_cast<std::size_t>(itemsPerBlock_));
        // Thread in address order: the first record becomes the head, the last links to the old head.
        Slot* next = freeHead_;
        for (int i = itemsPerBlock_ - 1; i >= 0; --i) {
            next = ::new (static_cast<void*>(&block[static_cast<std::size_t>(i)])) Slot{next};
        }
        freeHead_ = next;
        blocks_.push_back(std::move(block));
    }

    const char* name_;
    int itemsPerBlock_;
    Slot* freeHead_ = nullptr;
    std::vector<std::unique_ptr<Storage[]>> blocks_;
};
