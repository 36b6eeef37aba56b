/*
 * Prints two caption lines with an outline font, using a frame computed from the tracks at each
 * draw. The printing is a free function that takes any frame, so it can serve other scenes, but
 * its caller has to set the text GL state first, as draw does.
 */
#include "scenes/vantortext/vantortext.h"

#include <GL/glew.h>
#include <FTGL/ftgl.h>

#include "scenes/scene_bodies.h"
#include "scenes/vantortext/vantor_captions.h"
#include "util/text/text.h"

namespace {

constexpr uint32_t kLoadSize = 512;

}  // namespace

VantorText::VantorText() = default;
VantorText::~VantorText() = default;

void VantorText::init() {
    text_ = std::make_unique<Text>(kFontFile, kLoadSize, Text::kOutlineFont);
    open_scene_tracks(*music, vantor_caption_tracks());
}

void VantorText::resize(int newWidth, int newHeight) {
    resizeText(*this, *text_, newWidth, newHeight);
}

void printCaptionFrame(Text& text, const CaptionFrame& frame) {
    // A size below 1 (or a negative one, which would wrap to a huge size) keeps the last face size.
    if (frame.faceSize > 0) {
        // At 72 dots per inch a point equals a pixel, so faceSize is in pixels.
        text.font->FaceSize(frame.faceSize, 72);
    }
    for (const CaptionLine* line : {&frame.first, &frame.second}) {
        glColor4f(line->colour.r, line->colour.g, line->colour.b, line->colour.a);
        // The caption goes through "%s" so that a percent sign in it is printed and not read as a
        // format.
        text.PrintAt(line->position.x, line->position.y, frame.xScale, "%s", line->text);
    }
}

void VantorText::draw() {
    text_->SetGLState();
    printCaptionFrame(*text_, vantor_caption_frame(*music));
}

std::unique_ptr<Scene> makeVantorText() {
    return std::make_unique<VantorText>();
}
