// The arithmetic of text placement, apart from the font: the 1280-unit virtual width, the cut at
// 255 characters, the passes of styled text and the vertical placement of laid-out blocks.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// Every print operation draws in a space this many units wide, scaled to the text area.
inline constexpr float kTextVirtualWidth = 1280.0f;
// Formatted text is cut to this many characters.
inline constexpr size_t kMaxTextLength = 255;

// width / 1280 in single precision.
float TextScale(int32_t width);

// printf-style formatting, cut to the first 255 characters.
std::string FormatTextV(const char* format, va_list arguments);
// The same into `text`, which keeps its storage (for every frame's prints).
void FormatTextV(const char* format, va_list arguments, std::string& text);

// What PrintStyled draws (eleven floats, in this order).
struct TextStyle {
    float x = 0.0f;  // left edge, fraction of the width
    float y = 0.0f;  // baseline, fraction of the height from the bottom
    float xScale = 1.0f;
    float shadowR = 0.0f;
    float shadowG = 0.0f;
    float shadowB = 0.0f;
    float textR = 1.0f;
    float textG = 1.0f;
    float textB = 1.0f;
    float alpha = 1.0f;
    float shadowOffset = 0.0f;  // percent of the height; 0 draws no shadow
};

// One drawing of the text: translate, then scale, in this colour.
struct TextPass {
    glm::vec3 translation{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec4 color{1.0f};
};

// The one or two passes of styled text, kept in place: text is printed every frame, and a list on the
// heap would be allocated for every print.
class TextPasses {
public:
    void push_back(const TextPass& pass) { passes_.at(count_++) = pass; }
    size_t size() const noexcept { return count_; }
    const TextPass& operator[](size_t index) const { return passes_.at(index); }
    const TextPass* begin() const noexcept { return passes_.data(); }
    const TextPass* end() const noexcept { return passes_.data() + count_; }

private:
    std::array<TextPass, 2> passes_{};
    size_t count_ = 0;
};

// The passes of styled text in drawing order: the text, then (when shadowOffset is not 0) the
// offset copy over it, moved by shadowOffset percent of the height to the right and up.
TextPasses StyledTextPasses(const TextStyle& style, int32_t width, int32_t height);

// Vertical placement of a laid-out block.
struct LayoutMetrics {
    int32_t newlines = 0;     // line feeds in the text
    float lineHeight = 0.0f;  // bounding-box height of the first line
    float textHeight = 0.0f;  // bounding-box height of the whole wrapped text
};

// The number of line feeds and the text up to the first one.
int32_t CountNewlines(const std::string& text);
std::string FirstLine(const std::string& text);

// The block's height: the text's bounding box plus half a line times the spacing for every line
// feed after the first.
float LayoutBlockHeight(const LayoutMetrics& metrics, float lineSpacing);

// The shift of the first baseline above the anchor, by vertical alignment: 0 top of a box of
// boxHeight (a fraction of the area's height, virtual units); 1 centred in that box; 2 and 3 the
// whole block above the anchor. Nothing for any other alignment.
std::optional<float> LayoutVerticalShift(int32_t vAlign, const LayoutMetrics& metrics, float lineSpacing,
                                         float boxHeight, float virtualHeight);
