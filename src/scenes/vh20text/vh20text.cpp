/*
 * Picks one of three fixed caption pairs from the textScene track and prints it at each draw, with
 * the frame's other values read from the music too.
 */
#include "scenes/vh20text/vh20text.h"

#include "scenes/scene_bodies.h"
#include "util/music/music.h"
#include "util/text/text.h"

CaptionPair vh20_caption_pair(float scene) {
    // The higher threshold is tested first, since 2.0 would also pass the 0.5 test. NaN fails both
    // comparisons and reaches the last return.
    if (scene >= 1.5f) {
        return {"Brumvale Reclaim Line", "Vindhaug 2020"};
    }
    if (scene >= 0.5f) {
        return {"additional graphics:", "Tansy - Morrow - Quill"};
    }
    return {"Kestrel", "Vimmer"};
}

VH20Text::VH20Text() = default;
VH20Text::~VH20Text() = default;

void VH20Text::init() {
    text_ = init_rgb_captions(*music, kFontFile);
}

void VH20Text::resize(int newWidth, int newHeight) {
    resizeText(*this, *text_, newWidth, newHeight);
}

void VH20Text::draw() {
    print_caption_frame(*text_, rgb_caption_frame(*music, vh20_caption_pair(music->get_value("textScene"))));
}

std::unique_ptr<Scene> makeVH20Text() {
    return std::make_unique<VH20Text>();
}
