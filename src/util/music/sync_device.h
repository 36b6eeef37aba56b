// The sync device: the store of keyed tracks behind the named sync values, and in editor mode the
// link to the sync-tracker editor.
//
// Player mode reads each track once from its track file, base + "_" + name + ".track", through a
// reader that the owner may replace (the music clock reads through the data-file layer, so tracks
// come from the data directory or the data pack). Editor mode asks the editor for every track it
// opens, takes key edits, row changes, pause and save commands from it once per frame, reports the
// row while the music plays, and writes the track files when asked.
//
//   SyncDevice device("data/sync_tracker/", false);
//   SyncTrack* track = device.get_track("cameraFoV", 45.0f);
//   device.connect(host);                       // editor mode: the editor; player mode: nothing
//   device.update(row, callbacks, data);        // once per frame
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/music/sync_track.h"
#include "util/sync_client/sync_client.h"

// What the editor's commands do to the music clock; each gets the data pointer given to update().
struct SyncCallbacks {
    void (*pause)(void* data, int32_t flag) = nullptr;
    void (*set_row)(void* data, int32_t row) = nullptr;
    int32_t (*is_playing)(void* data) = nullptr;
};

class SyncDevice : private SyncCommandHandler {
public:
    // Reads a whole track file; an empty result means the file cannot be read.
    using TrackFileReader = std::function<std::vector<uint8_t>(const std::string& path)>;

    SyncDevice(std::string base, bool editor);
    ~SyncDevice() override;
    SyncDevice(const SyncDevice&) = delete;
    SyncDevice& operator=(const SyncDevice&) = delete;

    // Replaces the reader of player mode (the default reads from disk).
    void set_track_file_reader(TrackFileReader reader) { reader_ = std::move(reader); }

    // The track of that name, created and loaded on first request; a track left without keys gets
    // one step key at row 0 with the default. Null when the track cannot be loaded.
    SyncTrack* get_track(const std::string& name, float default_value);
    // Player mode: reads the track file. Editor mode: asks the editor for the track.
    bool load_track(SyncTrack& track);
    // Editor mode: writes every track's file, creating the folders of the base path; each file is
    // replaced whole (a new file beside it, flushed, renamed over it). False when a file cannot be
    // written, and then every track file is as it was. Player mode: nothing.
    bool save_tracks();

    // Editor mode: connects to the editor on the host, empties every track and asks for each
    // again. Player mode: true at once.
    bool connect(const std::string& host);
    // Editor mode: connects without waiting for the editor's greeting; the updates that follow
    // take it and then empty and ask for the tracks as connect() does. False when the connection
    // cannot be made. Player mode: true at once.
    bool begin_connect(const std::string& host);
    // Editor mode, once per frame: carries out the editor's commands and reports the row while
    // the music plays (once greeted). False when there is no connection or it was lost, a
    // greeting that differs or does not come in time included. Player mode: true.
    // A key that no track can hold (a value that is not a finite number, an unknown interpolation
    // type) is refused and logged, and the connection goes on.
    bool update(int32_t row, const SyncCallbacks& callbacks, void* data);

    std::string track_path(const std::string& name) const { return base_ + "_" + name + ".track"; }
    const std::string& base() const noexcept { return base_; }
    bool editor() const noexcept { return editor_; }
    bool connected() const noexcept { return client_.connected(); }
    // The clock that times the editor's incomplete commands and greeting; tests give their own.
    void set_clock(SyncClient::Now now) { client_.set_clock(std::move(now)); }
    int32_t last_row_sent() const noexcept { return row_; }
    size_t num_tracks() const noexcept { return tracks_.size(); }
    SyncTrack& track(size_t index) { return *tracks_[index]; }

private:
    bool on_set_key(uint32_t track, int32_t row, float value, uint8_t type) override;
    bool on_delete_key(uint32_t track, int32_t row) override;
    void on_set_row(int32_t row) override;
    void on_pause(bool paused) override;
    void on_save_tracks() override;
    bool on_connected() override;
    // Empties every track and asks the editor for each again, as a new connection needs.
    bool ask_for_every_track();

    std::string base_;
    std::vector<std::unique_ptr<SyncTrack>> tracks_;
    int32_t row_ = -1;
    SyncClient client_;
    bool editor_ = false;
    TrackFileReader reader_;
    // The callbacks of the update in progress.
    const SyncCallbacks* callbacks_ = nullptr;
    void* callback_data_ = nullptr;
    // Keys from the editor that the update in progress refused.
    size_t refused_keys_ = 0;
};

// Creates the folders of a path, at every "/" after its first character: an existing folder lets
// the walk go on, anything else that exists, or a folder that cannot be made, stops it.
void create_track_folders(const std::string& base);
