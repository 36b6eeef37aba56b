// The viewer's help overlay fits its area: every line's box, from the overlay's font at the area's
// text scale, lies inside the area at the smallest and the largest window sizes and at other
// shapes. The font's glyph boxes need a context (the outline font builds its glyphs with GL).
#include <FTGL/ftgl.h>

#include <string>

#include "scenes/scene_gltf/help_overlay.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/text/text.h"
#include "util/text/text_layout.h"

namespace {

class HelpOverlayTest : public GlTest {};

// Values that make the widest lines: long negative numbers and the longest switch words.
HelpOverlayValues widestValues(bool plainFiles) {
    HelpOverlayValues values;
    values.cameraIndex = 12;
    values.fovY = 123.45f;
    values.position = {-1234.56f, -1234.56f, -1234.56f};
    values.viewDirection = {-0.99f, -0.99f, -0.99f};
    values.boxMin = {-1234.56f, -1234.56f, -1234.56f};
    values.boxMax = {-1234.56f, -1234.56f, -1234.56f};
    values.switches.shadows = false;
    values.switches.textureDebug = TextureDebugMode::Roughness;
    values.plainFiles = plainFiles;
    return values;
}

TEST_F(HelpOverlayTest, EveryLineLiesInsideTheArea) {
    g_dataFileMode = 0;
    Text text(kHelpFont, kHelpFontSize, Text::kOutlineFont);
    struct Size {
        int32_t width;
        int32_t height;
    };
    // The capture tests' 320 x 180 and a 4K screen, the viewer's 16:9, and areas of other shapes.
    const Size sizes[] = {{320, 180}, {3840, 2160}, {1280, 720}, {640, 480}, {2560, 1080}, {256, 144}};
    for (const bool plainFiles : {true, false}) {
        const HelpOverlayValues values = widestValues(plainFiles);
        ASSERT_EQ(helpLineCount(plainFiles), plainFiles ? 21 : 20);
        for (const Size size : sizes) {
            const float scale = TextScale(size.width);
            float baseline = helpFirstBaseline(size.height, text.Ascender() * scale);
            fmt::memory_buffer line;
            for (int32_t index = 0; index < helpLineCount(plainFiles); ++index) {
                const std::string printed(helpLine(values, index, line));
                SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << ", line " << index << ": "
                                                << printed);
                ASSERT_FALSE(printed.empty());
                const FTBBox box = text.font->BBox(printed.c_str());
                EXPECT_GE(box.Lower().Xf() * scale, 0.0f);
                EXPECT_LE(box.Upper().Xf() * scale, static_cast<float>(size.width));
                EXPECT_GE(baseline + box.Lower().Yf() * scale, 0.0f);
                EXPECT_LE(baseline + box.Upper().Yf() * scale, static_cast<float>(size.height));
                baseline -= helpLineStep(size.height);
            }
        }
    }
}

TEST(HelpOverlay, TheModelListsLineOnlyInPlainFileMode) {
    fmt::memory_buffer line;
    const HelpOverlayValues plain = widestValues(true);
    const HelpOverlayValues packed = widestValues(false);
    EXPECT_EQ(helpLine(plain, 17, line), "[PGUP/PGDN]   cycle scenes");
    EXPECT_EQ(helpLine(packed, 17, line), "[Ctrl+O]      reload current .glb");
    EXPECT_EQ(helpLine(plain, 20, line), "[H]           toggle help");
    EXPECT_EQ(helpLine(packed, 19, line), "[H]           toggle help");
    EXPECT_EQ(helpLine(plain, 9, line), "[T]           texture debug mode [Roughness]");
    EXPECT_EQ(helpLine(plain, 2, line), "[K]           toggle shadows [Disabled]");
}

}  // namespace
