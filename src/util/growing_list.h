// Lists refilled every frame keep their storage. A copy or a resize that needs more room takes it
// ahead, doubling as push_back does, instead of a block of the exact new size: an instance count
// that rises a little over a stretch of frames (fire, bars, projectiles) would otherwise allocate
// in each of them.
//
//   assign_growing(out, local.begin(), local.end());
//   resize_growing(out, parent.size() * local.size());
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

// Makes room for `size` elements, at least twice the present room when it has to grow.
template <typename T>
void reserve_growing(std::vector<T>& list, std::size_t size) {
    if (list.capacity() < size) list.reserve(std::max(size, 2 * list.capacity()));
}

template <typename T, typename Iterator>
void assign_growing(std::vector<T>& list, Iterator first, Iterator last) {
    reserve_growing(list, static_cast<std::size_t>(std::distance(first, last)));
    list.assign(first, last);
}

template <typename T>
void resize_growing(std::vector<T>& list, std::size_t size) {
    reserve_growing(list, size);
    list.resize(size);
}
