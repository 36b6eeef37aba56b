// How the train scene and its layers read their switch tracks and switch their nodes.
#pragma once

#include "objects3d/scene_node.h"
#include "util/music/music.h"

// A switch track is on above one half.
inline bool track_on(const Music& music, const char* track) {
    return music.get_value(track) > 0.5f;
}

// A switched-off node is neither drawn nor walked for its children.
inline void show_node(SceneNode& node, bool visible) {
    node.visible = visible;
    node.enabled = visible;
}
