// How the train scene and its layers read their switch tracks (their nodes switch with show_node,
// objects3d/scene_node.h).
#pragma once

#include "util/music/music.h"

// A switch track is on above one half.
inline bool track_on(const Music& music, const char* track) {
    return music.get_value(track) > 0.5f;
}

