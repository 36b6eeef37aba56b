/*
 * Turns the value ranges of a size track into a short sorted list of whole sizes and has a text
 * prepare them, smallest first.
 */
#include "scenes/face_sizes.h"

#include <algorithm>
#include <cmath>

#include "util/log/log.h"
#include "util/text/text.h"

namespace {

constexpr float kLargestSize = 65535.0f;

uint32_t wholeSize(float value) {
    // The negated test also sends NaN to 1; 12.9 goes on and gives 12.
    if (!(value >= 1.0f)) return 1;
    return static_cast<uint32_t>(std::trunc(std::min(value, kLargestSize)));
}

}  // namespace

std::vector<uint32_t> face_sizes_reached(std::span<const Music::ValueRange> spans, std::size_t most) {
    std::vector<uint32_t> sizes;
    for (const Music::ValueRange& span : spans) {
        const uint32_t low = wholeSize(span.low);
        const uint32_t high = wholeSize(span.high);
        // At most `most` sizes a span, however wide the span.
        for (uint32_t size = low; size <= high && size - low < most; ++size) sizes.push_back(size);
    }
    // With most = 3, spans 10..14 and 8..9 have given 10, 11, 12, 8, 9, which ends as 8, 9, 10.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    if (sizes.size() > most) sizes.resize(most);
    return sizes;
}

void prepare_face_sizes(Text& text, const Music& music, std::string_view track) {
    const std::vector<Music::ValueRange> spans = music.value_spans(track);
    for (const uint32_t size : face_sizes_reached(spans, Text::kMaxFaces)) {
        // Sizes ascend, so the first refusal leaves only larger ones unprepared.
        if (!text.PrepareFaceSize(size)) {
            LogDetail("Track {} reaches more face sizes than a text keeps ready: size {} and above are made when first used",
                      track, size);
            return;
        }
    }
}
