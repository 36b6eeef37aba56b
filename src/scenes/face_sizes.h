// The face sizes a caption's size track can choose, made ready while the production loads, so that
// no frame of the show makes a font's glyphs at a new size.
//
//   open_scene_tracks(*music, kTracks);               // the size track first
//   prepare_face_sizes(*text_, *music, "textSize");   // in init, after the tracks are open
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "util/music/music.h"

class Text;

// Every whole size the spans reach, as a caption takes a track value for its size (its whole part,
// at least 1, at most 65535), ascending, each once; at most `most` of them (the lowest).
std::vector<uint32_t> face_sizes_reached(std::span<const Music::ValueRange> spans, std::size_t most);

// Prepares the text's faces at every size the track reaches (Text::PrepareFaceSize); a size past
// what the text can keep ready is logged and left to its first use.
void prepare_face_sizes(Text& text, const Music& music, std::string_view track);
