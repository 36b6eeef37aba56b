/*
 * Turns print parameters into numbers a renderer can use: formatted strings, scale and colour
 * passes, and baseline shifts. The font is not consulted here, so sizes measured elsewhere come in
 * through LayoutMetrics. No state is kept between calls.
 */
#include "util/text/text_layout.h"

#include <algorithm>
#include <array>
#include <cstdio>

float TextScale(int32_t width) { return static_cast<float>(width) / kTextVirtualWidth; }

std::string FormatTextV(const char* format, va_list arguments) {
    std::string text;
    FormatTextV(format, arguments, text);
    return text;
}

void FormatTextV(const char* format, va_list arguments, std::string& text) {
    // One element beyond the limit holds vsnprintf's terminator, so a full 255 characters fit.
    std::array<char, kMaxTextLength + 1> buffer{};
    const int written = std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    if (written < 0) {
        text.clear();
        return;
    }
    // vsnprintf returns the length the whole text would have had: for 300 characters written is
    // 300, and the min keeps the copy within the 255 stored.
    text.assign(buffer.data(), std::min(static_cast<size_t>(written), kMaxTextLength));
}

TextPasses StyledTextPasses(const TextStyle& style, int32_t width, int32_t height) {
    const float s = TextScale(width);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const glm::vec3 scale(s * style.xScale, s, s);
    TextPasses passes;
    passes.push_back({{style.x * w, style.y * h, 0.0f}, scale, {style.textR, style.textG, style.textB, style.alpha}});
    if (style.shadowOffset != 0.0f) {
        const float d = style.shadowOffset * 0.01f;
        // Both offsets scale with the height, so the copy moves equally far in x and y: a
        // shadowOffset of 0.5 at height 720 gives 3.6 each way.
        passes.push_back({{style.x * w + d * h, (d + style.y) * h, 0.0f},
                          scale,
                          {style.shadowR, style.shadowG, style.shadowB, style.alpha}});
    }
    return passes;
}

int32_t CountNewlines(const std::string& text) {
    return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

float LayoutBlockHeight(const LayoutMetrics& metrics, float lineSpacing) {
    const float extra = metrics.newlines > 0
                            ? static_cast<float>(metrics.newlines - 1) * 0.5f * metrics.lineHeight * lineSpacing
                            : 0.0f;
    return metrics.textHeight + extra;
}

std::optional<float> LayoutVerticalShift(int32_t vAlign, const LayoutMetrics& metrics, float lineSpacing,
                                         float boxHeight, float virtualHeight) {
    const float box = virtualHeight * boxHeight;
    const float block = LayoutBlockHeight(metrics, lineSpacing);
    switch (vAlign) {
        case 0:
            return box - metrics.lineHeight;
        case 1:
            // With box 100, block 40 and lineHeight 10 the shift is 30 + 40 - 10 = 60, so the
            // block spans 30 to 70.
            return (box - block) * 0.5f + block - metrics.lineHeight;
        case 2:
        case 3:
            return block - metrics.lineHeight;
        default:
            return std::nullopt;
    }
}
