/*
 * Opens a scene's sync tracks in table order; an empty table opens none.
 */
#include "scenes/scene_tracks.h"

#include "util/music/music.h"

void open_scene_tracks(Music& music, std::span<const SceneTrack> tracks) {
    for (const SceneTrack& track : tracks) {
        music.open_track(track.name, track.defaultValue, true);
    }
}
