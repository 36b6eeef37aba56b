// The FBX reader's growable array: storage from the C heap, geometric growth.
//
//   Array<FVec3> positions;
//   positions.push({1, 2, 3});          // capacity 4, then 8, 16, ...
//   positions.resize(n);                // new elements are zero-initialised
//
// Growth rule: a full array reserves 4 elements when its capacity is below 4, else twice its
// capacity. `reserve(n)` allocates exactly n when the capacity is smaller. Pointers into the storage
// are valid until the next growth. A failed allocation throws std::bad_alloc.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace fbxdoc {

template <typename T>
class Array {
public:
    T* data = nullptr;
    uint64_t count = 0;
    uint64_t capacity = 0;

    Array() = default;
    ~Array() { release(); }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    Array(Array&& other) noexcept : data(other.data), count(other.count), capacity(other.capacity) {
        other.data = nullptr;
        other.count = other.capacity = 0;
    }
    Array& operator=(Array&& other) noexcept {
        if (this != &other) {
            release();
            data = std::exchange(other.data, nullptr);
            count = std::exchange(other.count, 0);
            capacity = std::exchange(other.capacity, 0);
        }
        return *this;
    }

    // Taken by value: the element may live in this array's own storage.
    void push(T element) {
        growIfFull();
        new (data + count) T(std::move(element));
        ++count;
    }

    T& emplace() {
        growIfFull();
        T* element = new (data + count) T{};
        ++count;
        return *element;
    }

    void reserve(uint64_t n) {
        if (capacity >= n) {
            return;
        }
        if (n > SIZE_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
        T* storage = static_cast<T*>(std::malloc(static_cast<size_t>(n) * sizeof(T)));
        if (!storage) {
            throw std::bad_alloc();
        }
        // Every element moves over: count <= capacity < n. The bound is stated again for the
        // optimiser, which cannot see the class invariant and otherwise warns of a copy past `storage`.
        const uint64_t kept = count < n ? count : n;
        if (kept) {
            if constexpr (std::is_trivially_copyable_v<T>) {
                std::memcpy(static_cast<void*>(storage), static_cast<const void*>(data),
                            static_cast<size_t>(kept) * sizeof(T));
            } else {
                std::uninitialized_move(data, data + kept, storage);
                std::destroy(data, data + count);
            }
        }
        std::free(data);
        data = storage;
        capacity = n;
    }

    // Sets the count to n: new elements are zero-initialised, elements past n are dropped.
    void resize(uint64_t n) {
        reserve(n);
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (n > count) {
                std::memset(static_cast<void*>(data + count), 0, static_cast<size_t>(n - count) * sizeof(T));
            }
        } else {
            for (uint64_t i = count; i < n; ++i) {
                new (data + i) T{};
            }
            if (n < count) {
                std::destroy(data + n, data + count);
            }
        }
        count = n;
    }

    // Empties the array and releases its storage.
    void release() noexcept {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            if (data) {
                std::destroy(data, data + count);
            }
        }
        std::free(data);
        data = nullptr;
        count = capacity = 0;
    }

    bool empty() const noexcept { return count == 0; }
    uint64_t size() const noexcept { return count; }
    T& operator[](uint64_t i) noexcept { return data[i]; }
    const T& operator[](uint64_t i) const noexcept { return data[i]; }
    T* begin() noexcept { return data; }
    T* end() noexcept { return data + count; }
    const T* begin() const noexcept { return data; }
    const T* end() const noexcept { return data + count; }

private:
    void growIfFull() {
        if (count == capacity) {
            reserve(capacity < 4 ? 4 : capacity * 2);
        }
    }
};

}  // namespace fbxdoc
