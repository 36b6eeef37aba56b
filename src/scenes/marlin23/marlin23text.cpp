/*
 * Prints two caption lines with a shared size, colour, width scale and shadow offset, but a
 * position and fade of their own. init() creates the font and opens the tracks; draw() and
 * resize() use the font and so need init() to have run. On each draw the scene track picks the
 * pair of texts, marlinCaptionStyle() builds a style for each line, and the text object prints
 * them.
 */
#include "scenes/marlin23/marlin23text.h"

#include <algorithm>
#include <array>

#include <FTGL/ftgl.h>

#include "scenes/face_sizes.h"
#include "scenes/scene_bodies.h"
#include "util/color.h"
#include "util/float_to_int.h"
#include "util/music/music.h"
#include "util/text/text.h"
#include "util/text/text_layout.h"

namespace {

struct CaptionTrackDefault {
    const char* name;
    float value;
};

// Indexes into kCaptionTracks: a new track needs its entry at the same place in both, or every
// later value is read from the wrong track.
enum CaptionTrack {
    kScene, kFade, kFade2, kY, kX, kY2, kX2, kSize, kScaleX, kColH, kColS, kColL, kShadowOffset, kCaptionTrackCount
};

constexpr std::array<CaptionTrackDefault, kCaptionTrackCount> kCaptionTracks{{
    {"textScene", 0}, {"textFade", 1}, {"textFade2", 1}, {"textY", 0.12f}, {"textX", 0.6f}, {"textY2", 0.02f},
    {"textX2", 0.6f}, {"textSize", 64}, {"textScaleX", 1}, {"textColH", 1}, {"textColS", 1}, {"textColL", 1},
    {"textShadowOffset", 1},
}};

}  // namespace

// The views point at string literals, which live as long as the program, so callers may keep them.
std::pair<std::string_view, std::string_view> marlinCaptionLines(float scene) {
    // Truncation is toward zero: 1.9 still shows row 1 and -0.5 shows row 0, while -1 falls to the
    // default pair.
    switch (truncate_to_int(scene)) {
        case 0: return {"\"if you don't have anything new to say or show,", " you might as well leave\""};
        case 1: return {"Brumvale", "at Marlin 2023"};
        case 2: return {"Kestrel", "Vimmer"};
        default: return {"Placeholder text", "is placeholding"};
    }
}

TextStyle marlinCaptionStyle(float x, float y, float xScale, const glm::vec3& hsl, float alpha, float offset) {
    // Zero saturation leaves a pure grey whatever the hue; a lightness of 1 gives a grey of
    // lightness 0.25.
    const glm::vec3 grey = hsl_to_rgb(glm::vec3(0.0f, 0.0f, hsl.z * 0.25f));
    const glm::vec3 colour = hsl_to_rgb(hsl);
    // The text pass lands at (x, y); the shadow pass is the offset copy.
    TextStyle style;
    style.x = x;
    style.y = y;
    style.xScale = xScale;
    // The colours are deliberately crosswise to the field names: the grey goes to the text pass
    // and the chosen colour to the shadow pass, which is the one that shadowOffset moves.
    style.textR = grey.r;
    style.textG = grey.g;
    style.textB = grey.b;
    style.shadowR = colour.r;
    style.shadowG = colour.g;
    style.shadowB = colour.b;
    style.alpha = alpha;
    style.shadowOffset = offset;
    return style;
}

Marlin23Text::Marlin23Text() = default;
Marlin23Text::~Marlin23Text() = default;

std::unique_ptr<Scene> makeMarlin23Text() { return std::make_unique<Marlin23Text>(); }

void Marlin23Text::init() {
    text_ = std::make_unique<Text>(kFontFile, 512, Text::kOutlineFont);
    for (const CaptionTrackDefault& track : kCaptionTracks) music->open_track(track.name, track.value, true);
    prepare_face_sizes(*text_, *music, kCaptionTracks[kSize].name);
}

void Marlin23Text::resize(int newWidth, int newHeight) { resizeText(*this, *text_, newWidth, newHeight); }

void Marlin23Text::draw() {
    const auto value = [&](CaptionTrack track) { return music->get_value(kCaptionTracks[track].name); };
    text_->SetGLState();
    // At least 1, since a negative track value would become a huge unsigned face size.
    text_->SetFaceSize(static_cast<uint32_t>(std::max(truncate_to_int(value(kSize)), 1)));
    // The pair is fetched once, so both lines come from the same row.
    const auto [first, second] = marlinCaptionLines(value(kScene));
    const glm::vec3 hsl(value(kColH), value(kColS), value(kColL));
    const float offset = value(kShadowOffset);
    const float xScale = value(kScaleX);
    // The lines are printed where they stand, without a string made of them every frame.
    text_->PrintStyled(marlinCaptionStyle(value(kX), value(kY), xScale, hsl, value(kFade), offset), "%.*s",
                       static_cast<int>(first.size()), first.data());
    // The length is passed with the pointer because a string_view promises no terminating zero,
    // and as an int because that is the type a printf precision takes. Going through "%.*s" also
    // keeps a percent sign in a caption from being read as a format.
    text_->PrintStyled(marlinCaptionStyle(value(kX2), value(kY2), xScale, hsl, value(kFade2), offset), "%.*s",
                       static_cast<int>(second.size()), second.data());
}
