// What the caption scene of the quenby productions prints: a pair of lines chosen by the caption
// track, each at its own place with its own fade and colour.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_tracks.h"

class Music;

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
const std::vector<SceneTrack>& vantor_caption_tracks();

// The pair for a caption track value: below 0.5 (and NaN) the title pair, from 0.5 on the credits.
struct CaptionPair {
    const char* first;
    const char* second;
};
CaptionPair vantor_caption_pair(float scene);

// The line colour (r, g, b) x fade with alpha fade.
glm::vec4 faded_caption_colour(float r, float g, float b, float fade);

// The face size a size track value asks for: its integer part, 0 for values below 1 or NaN.
uint32_t caption_face_size(float size);

CaptionFrame vantor_caption_frame(const Music& music);
