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

#include <array>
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
    // The face size in points at 72 dpi that prints from now on. Each size has a face of its own
    // that keeps its glyphs: a size made ready (PrepareFaceSize) switches without making anything;
    // any other is made now (logged as made at first use), in one spare face that the next
    // unforeseen size makes anew.
    void SetFaceSize(uint32_t size);
    // Makes a face of that size with the glyphs of printable ASCII, for a size the text can be
    // switched to later; the current size stays. False, with nothing made, once kMaxFaces - 1 sizes
    // are prepared.
    bool PrepareFaceSize(uint32_t size);
    static constexpr std::size_t kMaxFaces = 33;
    // Makes the glyphs of these characters at the current face size now, so that printing them
    // later allocates nothing.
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
    FTFont* font = nullptr;  // the current face's
    int32_t width = -1;
    int32_t height = -1;
    std::vector<uint8_t> fontBytes;

private:
    // As many texts as a buffer font keeps rendered.
    static constexpr std::size_t kBufferFontTexts = 16;

    struct Face {
        uint32_t size = 0;
        std::unique_ptr<FTFont> font;
        std::bitset<256> glyphsMade;  // the bytes whose glyphs the face holds
        bool prepared = false;        // made ahead; false for the spare face of unforeseen sizes
        // A buffer font renders each text into a picture of its own and keeps the last few; these
        // are the texts it keeps, in its order, so that a new one is named in the log.
        std::array<std::string, kBufferFontTexts> texts;
        std::size_t nextText = 0;
    };

    // A face of the font file at that size (no glyph made yet); fatal when the font cannot be made.
    Face MakeFace(uint32_t size, bool prepared) const;
    void Select(Face& face);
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
    // Logs a text a buffer font renders anew, and keeps it as the font does.
    void NoteRenderedText(const std::string& text);

    std::string fontPath_;
    // Never empty; pointed at, so it has room for kMaxFaces from the start and never moves.
    std::vector<Face> faces_;
    Face* current_ = nullptr;
    std::string printed_;  // the last print's text, kept so that printing every frame allocates nothing
};
