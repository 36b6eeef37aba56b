// Lists refilled every frame keep their storage. A copy or a resize that needs more room takes it
// ahead, doubling as push_back does, instead of a block of the exact new size: an instance count
// that rises a little over a stretch of frames (fire, bars, projectiles) would otherwise allocate
// in each of them.
//
//   assign_growing(out, local.begin(), local.end());
//   resize_growing(out, parent.size() * local.size());
//   const GrowthWatch watch(out, "world matrices of", node.name);  // names the list if it grows
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "util/log/first_use.h"

// Logs (util/log/first_use.h) that a list took more room while it was watched, so that a frame
// that allocates for it says so: the code that fills the list lies in the watch's scope. The names
// are views: they must outlive the watch.
template <typename List>
class GrowthWatch {
public:
    GrowthWatch(const List& list, std::string_view what, std::string_view whose = {})
        : list_(list), before_(list.capacity()), what_(what), whose_(whose) {}
    ~GrowthWatch() {
        if (list_.capacity() <= before_) return;
        std::array<char, 256> name{};
        const auto written = fmt::format_to_n(name.data(), name.size(), "{} {} to {}", what_, whose_, list_.capacity());
        log_grown("list", std::string_view(name.data(), std::min(written.size, name.size())));
    }
    // A name made for the watch would be gone before the watch ends (and made every time).
    GrowthWatch(const List&, std::string_view, std::string&&) = delete;
    GrowthWatch(const GrowthWatch&) = delete;
    GrowthWatch& operator=(const GrowthWatch&) = delete;

private:
    const List& list_;
    std::size_t before_;
    std::string_view what_;
    std::string_view whose_;
};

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
