// What the caption scenes with one RGB colour per line share: a pair of lines chosen by the caption
// track, each printed at its own place with its own fade and colour, both in one outline font.
//
//   text_ = init_rgb_captions(*music, kFontFile);                               // in init
//   print_caption_frame(*text_, rgb_caption_frame(*music, pair_for(music->get_value("textScene"))));
//
// The scenes differ only in their font file and in how the track value picks the pair.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_tracks.h"

class Music;
class Text;

struct CaptionPair {
    const char* first;
    const char* second;
};

struct CaptionLine {
    const char* text = "";
    glm::vec2 position{0.0f};  // fractions of the text area's width and height
    glm::vec4 colour{0.0f};    // premultiplied by the line's fade, alpha = the fade
};

struct CaptionFrame {
    uint32_t faceSize = 0;
    float xScale = 1.0f;
    CaptionLine first;
    CaptionLine second;
};

// The 15 caption tracks in opening order.
const std::vector<SceneTrack>& rgb_caption_tracks();

// The scene's outline font at load size 512; then opens the caption tracks.
std::unique_ptr<Text> init_rgb_captions(Music& music, const char* fontFile);

// The line colour (r, g, b) x fade with alpha fade.
glm::vec4 faded_caption_colour(float r, float g, float b, float fade);

// The face size a size track value asks for: its integer part, 0 for values below 1 or NaN.
uint32_t caption_face_size(float size);

// The frame the caption tracks describe for the pair the scene picked ("textScene" is the scene's
// to read).
CaptionFrame rgb_caption_frame(const Music& music, CaptionPair pair);

// Prints line 1, then line 2, each in its colour, after setting the text's GL state and face size
// (72 dots per inch). A face size of 0 keeps the last one: a size below 1, or a negative one that
// would wrap to a huge size, never reaches the font.
void print_caption_frame(Text& text, const CaptionFrame& frame);
