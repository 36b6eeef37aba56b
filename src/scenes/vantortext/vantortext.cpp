#include "scenes/vantortext/vantortext.h"

#include "scenes/scene_bodies.h"
#include "util/music/music.h"
#include "util/text/text.h"

CaptionPair vantor_caption_pair(float scene) {
    if (scene >= 0.5f) {
        return {"droskel", "vantor"};
    }
    return {"quenby", "copper tide blue"};
}

VantorText::VantorText() = default;
VantorText::~VantorText() = default;

void VantorText::init() {
    text_ = init_rgb_captions(*music, kFontFile);
}

void VantorText::resize(int newWidth, int newHeight) {
    resizeText(*this, *text_, newWidth, newHeight);
}

void VantorText::draw() {
    print_caption_frame(*text_, rgb_caption_frame(*music, vantor_caption_pair(music->get_value("textScene"))));
}

std::unique_ptr<Scene> makeVantorText() {
    return std::make_unique<VantorText>();
}
