// Text: printf-style strings drawn with a TrueType font through FTGL.
//
//   Text caption("data/common/fonts/caption.ttf", 72, Text::kOutlineFont);
//   caption.Reshape(width, height);           // whenever the area changes; before any print
//   // in a draw:
//   caption.SetGLState();                     // the font type's program, a 2D state for the area
//   glColor4f(1, 1, 1, alpha);
//   caption.PrintAt(0.1f, 0.5f, 1.0f, "Part %d", part);
//
// Every print draws in a space 1280 units wide, scaled to the area's width, so text keeps its size
// relative to the window. Formatted text is cut to 255 characters. The font file is read through
// the data-file layer and kept in memory for the font's life. Failures are fatal: an unknown font
// type, a font FTGL cannot make, printing before Reshape, an unknown vertical alignment.
#pragma once

#include <bitset>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/text/text_layout.h"

class FTFont;

class Text {
public:
    static constexpr int32_t kBufferFont = 0;   // glyphs rendered into a texture
    static constexpr int32_t kOutlineFont = 1;  // glyph outlines drawn as lines

    Text(const std::string& fontPath, uint32_t faceSize, int32_t fontType);
    ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    void Reshape(int32_t newWidth, int32_t newHeight);
    // The font's face size in points at 72 dpi. The font's current size again changes nothing:
    // the font itself would throw away and rebuild every glyph.
    void SetFaceSize(uint32_t size);
    // Makes the font's glyphs of these characters at the current face size now, so that printing
    // them later allocates nothing (a new face size makes every glyph again).
    void Prepare(std::string_view characters);
    // Binds the font type's program; viewport, an orthographic projection and identity matrices
    // for the area; white colour; alpha test, depth test, texture-coordinate generation and scissor
    // test off; filled polygons.
    void SetGLState();
    void BindShader();

    // At the current model-view position, scaled to the area.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // At (x, y) in fractions of the area, stretched horizontally by xScale.
    void PrintAt(float x, float y, float xScale, const char* format, ...) __attribute__((format(printf, 5, 6)));
    // In the style's colour, over a shadow copy when the style has a shadow offset.
    void PrintStyled(const TextStyle& style, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A block wrapped at lineLength x 1280 units and aligned (0 left, 1 centre, 2 right, 3
    // justified; any other value left) at (x, y) in fractions of the area; vAlign 0 puts the first
    // line at the top of a box of boxHeight x the area's height, 1 centres the block in that box,
    // 2 and 3 put the whole block above the anchor.
    void PrintLayout(float x, float y, float lineLength, float boxHeight, float lineSpacing, int32_t alignment,
                     int32_t vAlign, const char* format, ...) __attribute__((format(printf, 9, 10)));
    // How far the font's glyphs reach above the baseline, in the 1280-unit space.
    float Ascender() const;
    // With no transform at all.
    void PrintRaw(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int32_t type = kBufferFont;
    std::unique_ptr<FTFont> font;
    int32_t width = -1;
    int32_t height = -1;
    std::vector<uint8_t> fontBytes;

private:
    // Printing needs a positive area (fatal otherwise).
    void PrepareToPrint() const;
    // The common start of every print: checks the area, formats the text (none for a null format)
    // and unbinds the textures. The text lives in `printed_` until the next print.
    const std::string* BeginPrint(const char* format, va_list arguments);
    // No 2D texture bound on units 0 to 7; unit 0 active.
    static void UnbindTextures();
    void Render(const std::string& text);
    void MakeGlyphs(std::string_view characters);
    // Logs the characters of the text whose glyphs the font makes now (util/log/first_use.h) and
    // marks them made.
    void NoteGlyphs(std::string_view text);

    std::string fontPath_;
    std::bitset<256> glyphsMade_;  // the bytes whose glyphs the font holds at its face size
    std::string printed_;  // the last print's text, kept so that printing every frame allocates nothing
};
