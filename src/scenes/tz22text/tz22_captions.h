// What production 8's caption scene prints: the pair of lines that "textScene" (truncated) picks,
// both in one HSL colour, each line with its own place and fade.
#pragma once

#include <vector>

#include "scenes/scene_tracks.h"
#include "scenes/rgb_captions.h"

class Music;

// The 12 caption tracks in opening order.
const std::vector<SceneTrack>& tz22_caption_tracks();

// Rows 0 to 11; any other value (negative, NaN as 0 aside) gives the placeholder pair.
CaptionPair tz22_caption_pair(float scene);

CaptionFrame tz22_caption_frame(const Music& music);
