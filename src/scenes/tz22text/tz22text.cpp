/*
 * Prints one caption frame, computed afresh from the tracks, at each draw; init creates the text
 * object that draw and resize dereference.
 */
#include "scenes/tz22text/tz22text.h"

#include "scenes/face_sizes.h"
#include "scenes/scene_bodies.h"
#include "scenes/tz22text/tz22_captions.h"
#include "util/text/text.h"

Tz22text::Tz22text() = default;
Tz22text::~Tz22text() = default;

void Tz22text::init() {
    text_ = std::make_unique<Text>(kFontFile, 512, Text::kOutlineFont);
    open_scene_tracks(*music, tz22_caption_tracks());
    // Comes last because it takes both the font and the textSize track opened above.
    prepare_face_sizes(*text_, *music, "textSize");
}

void Tz22text::resize(int newWidth, int newHeight) { resizeText(*this, *text_, newWidth, newHeight); }

void Tz22text::draw() {
    print_caption_frame(*text_, tz22_caption_frame(*music));
}

std::unique_ptr<Scene> makeTz22text() { return std::make_unique<Tz22text>(); }
