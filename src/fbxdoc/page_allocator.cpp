/*
 * Bump allocation over a linked list of malloc'd pages: reserve() carves records from the head
 * page, and the destructor destroys registered records before it frees their pages.
 */
#include "fbxdoc/page_allocator.h"

#include <cstdlib>

namespace fbxdoc {

struct PageAllocator::Page {
    Page* next;
    uint32_t offset;
    alignas(8) unsigned char data[page_data_size];
};

PageAllocator::~PageAllocator() {
    // Must come before the page loop, since the records live inside the pages.
    for (auto it = destructors_.rbegin(); it != destructors_.rend(); ++it) {
        it->destroy(it->record);
    }
    while (first_) {
        Page* next = first_->next;
        std::free(first_);
        first_ = next;
    }
}

void* PageAllocator::reserve(size_t size) {
    // Past this check a request fits a fresh page, and its size fits the uint32_t offset.
    if (size > page_data_size) {
        throw std::bad_alloc();
    }
    // Tests the aligned offset: from 13, an 8-byte record takes bytes 16 to 23.
    if (!first_ || ((first_->offset + 7u) & ~7u) + size > page_data_size) {
        // A fresh page; the rest of the old one stays unused.
        auto* page = static_cast<Page*>(std::malloc(sizeof(Page)));
        if (!page) {
            throw std::bad_alloc();
        }
        page->next = first_;
        page->offset = 0;
        first_ = page;
    }
    first_->offset = (first_->offset + 7u) & ~7u;
    void* place = first_->data + first_->offset;
    first_->offset += static_cast<uint32_t>(size);
    return place;
}

size_t PageAllocator::pageCount() const noexcept {
    size_t count = 0;
    for (const Page* page = first_; page; page = page->next) {
        ++count;
    }
    return count;
}

// Includes alignment padding; 0 before the first page exists.
uint32_t PageAllocator::firstPageOffset() const noexcept {
    return first_ ? first_->offset : 0;
}

}  // namespace fbxdoc
