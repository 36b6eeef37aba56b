#include "util/loading_screen/ascii_loading_screen.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/fbo/fbo.h"

namespace {

class AsciiLoadingScreenTest : public GlTest {};

TEST_F(AsciiLoadingScreenTest, DrawsTheBarNearTheBottomOfTheViewport) {
    // The engine's shader files come from the project's data folder.
    DataFile::reset();
    g_dataFileMode = 0;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    // A 640 x 480 target: the 4:3 picture fills it, 8 pixels per cell across and 9.6 down.
    FBO window(640, 480, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    window.bind(true);
    glViewport(0, 0, 640, 480);
    draw_loading_screen_ascii(640, 480, 400, 500);  // three cells of bar
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<uint8_t> pixels(640 * 480 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    window.unbind();
    DataFile::reset();

    // Cell rows 44 to 46 from the top are pixel rows 28.8 to 57.6 from the bottom; the scaled copy
    // blurs the edges by a pixel or two.
    int barPixels = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const uint8_t red = pixels[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4];
            const bool inBar = x < 27 && y >= 26 && y <= 60;
            if (!inBar) {
                ASSERT_EQ(red, 0) << x << "," << y;
            } else if (red > 0) {
                ++barPixels;
            }
        }
    }
    EXPECT_GT(barPixels, 24 * 28 / 4);  // light, medium and dark shades: well over a quarter lit
}

}  // namespace
