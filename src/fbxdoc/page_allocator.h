// The page allocator that holds every element, property and object of one FBX scene.
//
//   PageAllocator pages;
//   Element* e = pages.allocate<Element>();   // constructed in place, lives until `pages` dies
//
// Records are placed one after the other, 8-byte aligned, in pages of about 4 MiB; a record that
// does not fit into the rest of the current page starts a new page. Records are never freed one by
// one: destroying the allocator runs the destructors of the records that need one (newest first)
// and releases every page. A failed page allocation throws std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace fbxdoc {

// Records that declare `static constexpr bool released_without_destructor = true` own nothing and are
// released with their page without a destructor call (elements and properties: millions per file).
template <typename T>
concept PageTrivial = std::is_trivially_destructible_v<T> || requires { requires T::released_without_destructor; };

class PageAllocator {
public:
    static constexpr uint32_t page_data_size = 4 * 1024 * 1024 - 12;

    PageAllocator() = default;
    ~PageAllocator();
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    template <typename T, typename... Args>
    T* allocate(Args&&... args) {
        static_assert(alignof(T) <= 8, "page records are 8-byte aligned");
        void* place = reserve(sizeof(T));
        if constexpr (PageTrivial<T>) {
            return new (place) T(std::forward<Args>(args)...);
        } else {
            // The slot is made first so that a record, once constructed, is always destroyed.
            destructors_.push_back({nullptr, nullptr});
            T* record = nullptr;
            try {
                record = new (place) T(std::forward<Args>(args)...);
            } catch (...) {
                destructors_.pop_back();
                throw;
            }
            destructors_.back() = {record, [](void* p) { static_cast<T*>(p)->~T(); }};
            return record;
        }
    }

    // Number of pages made so far (for tests and statistics).
    size_t pageCount() const noexcept;
    // Bytes used in the current first page.
    uint32_t firstPageOffset() const noexcept;

private:
    struct Page;
    struct Destructor {
        void* record;
        void (*destroy)(void*);
    };

    void* reserve(size_t size);

    Page* first_ = nullptr;
    std::vector<Destructor> destructors_;
};

}  // namespace fbxdoc
