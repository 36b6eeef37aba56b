/*
 * Turns the caption tracks into two coloured lines of text and prints them. Setup loads the font,
 * opens the tracks and then prepares the face sizes from the "textSize" track. After that, each
 * frame goes through two steps: the track values are gathered into a CaptionFrame without touching
 * GL, and the printing step passes that frame to GL and the font.
 */
#include "scenes/rgb_captions.h"

#include <cmath>

#include <GL/glew.h>

#include "scenes/face_sizes.h"
#include "util/music/music.h"
#include "util/text/text.h"

const std::vector<SceneTrack>& rgb_caption_tracks() {
    static const std::vector<SceneTrack> kTracks{
        {"textScene", 0.0f}, {"textFade", 1.0f},  {"textFade2", 1.0f}, {"textY", 0.5f},     {"textX", 0.5f},
        {"textY2", 0.5f},    {"textX2", 0.5f},    {"textSize", 64.0f}, {"textScaleX", 1.0f}, {"textColR", 1.0f},
        {"textColG", 0.0f},  {"textColB", 1.0f},  {"textColR2", 1.0f}, {"textColG2", 1.0f}, {"textColB2", 1.0f},
    };
    return kTracks;
}

std::unique_ptr<Text> init_rgb_captions(Music& music, const char* fontFile) {
    constexpr uint32_t kLoadSize = 512;
    auto text = std::make_unique<Text>(fontFile, kLoadSize, Text::kOutlineFont);
    open_scene_tracks(music, rgb_caption_tracks());
    prepare_face_sizes(*text, music, "textSize");
    return text;
}

// Scaling the colour along with alpha suits premultiplied blending: (1, 0, 1) at fade 0.5 becomes
// (0.5, 0, 0.5, 0.5), and fade 0 gives all zeros.
glm::vec4 faded_caption_colour(float r, float g, float b, float fade) {
    return {r * fade, g * fade, b * fade, fade};
}

uint32_t caption_face_size(float size) {
    // Written as a negated comparison so that NaN, which fails every ordering test, also returns
    // 0.
    if (!(size >= 1.0f)) {
        return 0;
    }
    // Beyond any size a font can be rendered at; keeps the conversion defined.
    constexpr float kLargest = 65535.0f;
    // The fraction is dropped, so 64.9 asks for size 64.
    return static_cast<uint32_t>(std::trunc(size < kLargest ? size : kLargest));
}

CaptionFrame rgb_caption_frame(const Music& music, CaptionPair pair) {
    const auto value = [&music](const char* name) { return music.get_value(name); };
    CaptionFrame frame;
    frame.faceSize = caption_face_size(value("textSize"));
    frame.xScale = value("textScaleX");
    frame.first = {pair.first, {value("textX"), value("textY")},
                   faded_caption_colour(value("textColR"), value("textColG"), value("textColB"), value("textFade"))};
    frame.second = {pair.second, {value("textX2"), value("textY2")},
                    faded_caption_colour(value("textColR2"), value("textColG2"), value("textColB2"), value("textFade2"))};
    return frame;
}

void print_caption_frame(Text& text, const CaptionFrame& frame) {
    text.SetGLState();
    if (frame.faceSize > 0) {
        text.SetFaceSize(frame.faceSize);
    }
    // The caption goes in as an argument to "%s", so a percent sign in it is printed and not read
    // as a format.
    for (const CaptionLine* line : {&frame.first, &frame.second}) {
        glColor4f(line->colour.r, line->colour.g, line->colour.b, line->colour.a);
        text.PrintAt(line->position.x, line->position.y, frame.xScale, "%s", line->text);
    }
}
