// Text on a real context with a font from the system's font package: where the pixels land.
#include <FTGL/ftgl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/captured_stdout.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/log/first_use.h"
#include "util/text/text.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Box {
    int left = kGlTestWidth;
    int bottom = kGlTestHeight;
    int right = -1;
    int top = -1;
    int count = 0;
};

class TextTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        g_dataFileMode = 0;
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_BLEND);
    }

    static std::vector<uint8_t> ReadPixels() {
        std::vector<uint8_t> pixels(kGlTestWidth * kGlTestHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The box around every pixel with any colour.
    static Box LitBox(const std::vector<uint8_t>& pixels) {
        Box box;
        for (int y = 0; y < kGlTestHeight; ++y) {
            for (int x = 0; x < kGlTestWidth; ++x) {
                const uint8_t* p = &pixels[static_cast<size_t>((y * kGlTestWidth + x) * 4)];
                if (p[0] + p[1] + p[2] == 0) continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = std::min(box.bottom, y);
                box.top = std::max(box.top, y);
                ++box.count;
            }
        }
        return box;
    }

    static void ResetMatrices() {
        glUseProgram(0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

// The glyphs of "Hi" at (0.25, 0.25) of the area, within the font's bounding box of the text
// scaled by width / 1280 (one pixel of slack for the outline's outset and rasterising).
TEST_F(TextTest, PrintAtDrawsInsideTheTextsBoxOnly) {
    for (const int32_t type : {Text::kOutlineFont, Text::kBufferFont}) {
        glClear(GL_COLOR_BUFFER_BIT);
        Text text(kFont, 500, type);
        text.Reshape(kGlTestWidth, kGlTestHeight);
        text.SetGLState();
        text.PrintAt(0.25f, 0.25f, 1.0f, "%s", "Hi");
        const Box lit = LitBox(ReadPixels());
        ResetMatrices();

        const FTBBox bounds = text.font->BBox("Hi");
        const float s = kGlTestWidth / 1280.0f;
        const float left = 16.0f + bounds.Lower().Xf() * s;
        const float right = 16.0f + bounds.Upper().Xf() * s;
        const float bottom = 16.0f + bounds.Lower().Yf() * s;
        const float top = 16.0f + bounds.Upper().Yf() * s;
        ASSERT_GT(lit.count, 20) << "type " << type;
        EXPECT_GE(lit.left, static_cast<int>(left) - 1) << "type " << type;
        EXPECT_LE(lit.right, static_cast<int>(right) + 1) << "type " << type;
        EXPECT_GE(lit.bottom, static_cast<int>(bottom) - 1) << "type " << type;
        EXPECT_LE(lit.top, static_cast<int>(top) + 1) << "type " << type;
        // The text is about 18 pixels high here: it really was scaled to the area.
        EXPECT_GT(lit.top - lit.bottom, 10) << "type " << type;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What a show's frame makes when a caption changes its size, by the log's lines about glyphs.
TEST_F(TextTest, PreparedFaceSizesSwitchWithoutMakingGlyphsAndOthersAreMadeAtFirstUse) {
    for (const int32_t type : {Text::kOutlineFont, Text::kBufferFont}) {
        SCOPED_TRACE(type);
        Text text(kFont, 48, type);
        text.Reshape(kGlTestWidth, kGlTestHeight);
        const std::string prepared = CapturedStdout([&] { EXPECT_TRUE(text.PrepareFaceSize(96)); });
        EXPECT_NE(prepared.find("Prepared glyphs: " + std::string(kFont)), std::string::npos) << prepared;
        EXPECT_NE(prepared.find("size 96"), std::string::npos) << prepared;
        EXPECT_EQ(text.font->FaceSize(), 48u);  // the current size stays

        set_drawing_scene(5, 0);  // a frame of the show
        const std::string switched = CapturedStdout([&] {
            for (const uint32_t size : {96u, 48u, 96u}) {
                text.SetFaceSize(size);
                text.SetGLState();
                text.PrintAt(0.25f, 0.25f, 1.0f, "%s", "Hi there");
            }
        });
        EXPECT_EQ(switched.find("made at first use"), std::string::npos) << switched;
        // A buffer font renders a text anew at each size, once: named in the log, not made.
        std::size_t rendered = 0;
        for (std::size_t at = switched.find(" grew: scene 0 buffer font text: "); at != std::string::npos;
             at = switched.find(" grew: ", at + 1)) {
            ++rendered;
        }
        EXPECT_EQ(rendered, type == Text::kBufferFont ? 2u : 0u) << switched;
        EXPECT_EQ(text.font->FaceSize(), 96u);
        const std::string unforeseen = CapturedStdout([&] { text.SetFaceSize(40); });
        EXPECT_NE(unforeseen.find("Frame 5 made at first use: scene 0 glyphs: " + std::string(kFont)),
                  std::string::npos) << unforeseen;
        EXPECT_NE(unforeseen.find("size 40"), std::string::npos) << unforeseen;
        EXPECT_EQ(text.font->FaceSize(), 40u);
        set_drawing_scene(-1, -1);
        ResetMatrices();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A text keeps a bounded number of faces ready, and one place for the sizes nobody foresaw.
TEST_F(TextTest, PreparesAtMostItsFacesButLeavesRoomForAnUnforeseenSize) {
    Text text(kFont, 12, Text::kOutlineFont);
    uint32_t prepared = 1;  // the size it was made with
    for (uint32_t size = 13; text.PrepareFaceSize(size); ++size) ++prepared;
    EXPECT_EQ(prepared, Text::kMaxFaces - 1);
    for (const uint32_t size : {200u, 201u, 12u}) {
        text.SetFaceSize(size);
        EXPECT_EQ(text.font->FaceSize(), size);
    }
}

TEST_F(TextTest, PrintingUnbindsTheTexturesOfUnitsZeroToSeven) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    Text text(kFont, 100, Text::kOutlineFont);
    text.Reshape(kGlTestWidth, kGlTestHeight);
    text.SetGLState();
    text.Print("%d", 1);
    ResetMatrices();
    GLint value = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    for (GLenum unit = 0; unit < 8; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(value, 0) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &texture);
    // Print draws at the model-view position (the origin here), so the digit sits at the bottom left.
    const Box lit = LitBox(ReadPixels());
    EXPECT_GT(lit.count, 0);
    EXPECT_LE(lit.left, 2);
    EXPECT_LE(lit.bottom, 2);
}

TEST_F(TextTest, LayoutAlignedToTheTopOfTheBoxStaysInTheUpperPart) {
    Text text(kFont, 300, Text::kOutlineFont);
    text.Reshape(kGlTestWidth, kGlTestHeight);
    text.SetGLState();
    // A box as high as the area anchored at the bottom: the first line hangs from the top.
    text.PrintLayout(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0, 0, "Top");
    const Box lit = LitBox(ReadPixels());
    ResetMatrices();
    ASSERT_GT(lit.count, 10);
    EXPECT_GE(lit.bottom, kGlTestHeight / 2);
    EXPECT_LE(lit.top, kGlTestHeight - 1);
    EXPECT_LE(lit.left, 4);
}

// The offset copy lies over the text: where both cover a pixel, the copy's colour shows.
TEST_F(TextTest, StyledTextIsDrawnUnderItsOffsetCopy) {
    Text text(kFont, 700, Text::kBufferFont);
    text.Reshape(kGlTestWidth, kGlTestHeight);
    TextStyle style;
    style.x = 0.1f;
    style.y = 0.2f;
    style.textR = 1.0f;
    style.textG = 0.0f;
    style.textB = 0.0f;
    style.shadowR = 0.0f;
    style.shadowG = 1.0f;
    style.shadowB = 0.0f;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto draw = [&](const TextStyle& drawn) {
        glClear(GL_COLOR_BUFFER_BIT);
        text.SetGLState();
        text.PrintStyled(drawn, "W");
        return ReadPixels();
    };

    const std::vector<uint8_t> alone = draw(style);
    // The copy by itself: green text where the offset puts it.
    constexpr float kOffset = 4.0f;
    TextStyle copy = style;
    copy.x += kOffset * 0.01f * kGlTestHeight / kGlTestWidth;
    copy.y += kOffset * 0.01f;
    copy.textR = 0.0f;
    copy.textG = 1.0f;
    const std::vector<uint8_t> copy_alone = draw(copy);
    style.shadowOffset = kOffset;
    const std::vector<uint8_t> both = draw(style);
    ResetMatrices();
    glDisable(GL_BLEND);

    int overlap = 0;
    int text_only = 0;
    for (size_t i = 0; i < alone.size(); i += 4) {
        const bool text_covers = alone[i] > 250;
        const bool copy_covers = copy_alone[i + 1] > 250;
        if (text_covers && copy_covers) {
            ++overlap;
            EXPECT_GT(both[i + 1], 250) << "pixel " << i / 4;
            EXPECT_LT(both[i], 5) << "pixel " << i / 4;
        } else if (text_covers && copy_alone[i + 1] == 0) {
            ++text_only;
            EXPECT_GT(both[i], 250) << "pixel " << i / 4;
        }
    }
    EXPECT_GT(overlap, 10);
    EXPECT_GT(text_only, 10);
}

class TextDeathTest : public TextTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        TextTest::SetUp();
    }
};

TEST_F(TextDeathTest, UseBeforeReshapeAndUnknownKindsAreFatal) {
    EXPECT_EXIT(Text(kFont, 20, Text::kOutlineFont).Print("early"), testing::ExitedWithCode(1),
                "Can't print before calling Text::Reshape\\(\\) at least once!");
    EXPECT_EXIT(Text(kFont, 20, Text::kBufferFont).SetGLState(), testing::ExitedWithCode(1),
                "Can't set gl state before calling Text::Reshape\\(\\) at least once!");
    EXPECT_EXIT(Text(kFont, 20, 7), testing::ExitedWithCode(1), "Unknown font type 7");
    EXPECT_EXIT(
        {
            Text text(kFont, 20, Text::kOutlineFont);
            text.Reshape(64, 64);
            text.PrintLayout(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0, 4, "x");
        },
        testing::ExitedWithCode(1), "Unrecognized Y alignment of text!");
    // Bytes that are no font, and a font cut short.
    EXPECT_EXIT(
        {
            DataFile::reset();
            g_dataFileMode = 1;
            DataFile::add_entry(DataFileEntry{"data/fonts/junk.ttf", std::vector<uint8_t>(300, 0x41), false});
            Text text("data/fonts/junk.ttf", 20, Text::kOutlineFont);
        },
        testing::ExitedWithCode(1), "Failed to create font from data/fonts/junk.ttf");
    EXPECT_EXIT(
        {
            std::vector<uint8_t> bytes = DataFile::load(kFont, "rb", false);
            bytes.resize(64);
            DataFile::reset();
            g_dataFileMode = 1;
            DataFile::add_entry(DataFileEntry{"data/fonts/cut.ttf", bytes, false});
            Text text("data/fonts/cut.ttf", 20, Text::kBufferFont);
        },
        testing::ExitedWithCode(1), "Failed to create font from data/fonts/cut.ttf");
}

}  // namespace
