// The sync tracks a scene opens in its init: one table of names with their defaults, opened in
// table order (the first opening of a name in a production fixes its default).
//
//   static const std::vector<SceneTrack> kTracks{{"rtbxCol1H", 0.2f}, {"rtbxCol1S", 0.2f}};
//   open_scene_tracks(*music, kTracks);
#pragma once

#include <span>
#include <string>

class Music;

struct SceneTrack {
    std::string name;
    float defaultValue = 0.0f;
};

// Opens every track of the table in the sync device, in order.
void open_scene_tracks(Music& music, std::span<const SceneTrack> tracks);
