#include "util/music/sync_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "util/log/log.h"
#include "util/music/track_file.h"

namespace {

std::vector<uint8_t> read_file_from_disk(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Writes the bytes to a new file and flushes it to the disk; false when any step failed.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        ok = written > 0;
        done += ok ? static_cast<size_t>(written) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// The file a track is written to before it replaces the track's file.
std::string saving_path(const std::string& trackPath) { return trackPath + ".saving"; }

}  // namespace

void create_track_folders(const std::string& base) {
    namespace fs = std::filesystem;
    for (size_t slash = base.find('/', 1); slash != std::string::npos; slash = base.find('/', slash + 1)) {
        const fs::path folder = base.substr(0, slash);
        std::error_code error;
        const fs::file_status status = fs::status(folder, error);
        if (fs::is_directory(status)) {
            continue;
        }
        if (fs::exists(status) || !fs::create_directory(folder, error)) {
            return;
        }
    }
}

SyncDevice::SyncDevice(std::string base, bool editor)
    : base_(std::move(base)), editor_(editor), reader_(read_file_from_disk) {}

SyncDevice::~SyncDevice() = default;

SyncTrack* SyncDevice::get_track(const std::string& name, float default_value) {
    for (const auto& track : tracks_) {
        if (track->name() == name) {
            return track.get();
        }
    }
    std::unique_ptr<SyncTrack> track;
    try {
        track = std::make_unique<SyncTrack>(name);
        tracks_.reserve(tracks_.size() + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Loaded before it joins the list, so that a reader's exception leaves the device as it was.
    if (!load_track(*track)) {
        return nullptr;
    }
    if (track->num_keys() == 0 && !track->set_key(SyncKey{0, default_value, SyncKey::kStep})) {
        return nullptr;
    }
    tracks_.push_back(std::move(track));
    return tracks_.back().get();
}

bool SyncDevice::load_track(SyncTrack& track) {
    if (editor_) {
        // Without an editor the track is asked for when the connection comes (back): every
        // connection asks for all tracks again.
        if (client_.connected()) {
            client_.send_get_track(track.name());
        }
        return true;
    }
    const std::string path = track_path(track.name());
    const std::vector<uint8_t> bytes = reader_(path);
    if (bytes.empty()) {
        return false;
    }
    TrackFileContents contents = decode_track_file(bytes);
    if (!contents.error.empty()) {
        LogLine("Refused track file {}: {}", path, contents.error);
        return false;
    }
    track.set_keys(contents.keys);
    return true;
}

bool SyncDevice::save_tracks() {
    if (!editor_) {
        return true;
    }
    create_track_folders(base_);
    // The tracks are the user's work from the editor: every new file is whole on disk before any
    // old one is replaced, and each is replaced by a rename, so a full disk or a kill mid-save
    // leaves each track file either as it was or as saved, never cut short.
    std::vector<std::string> saved;
    bool ok = true;
    for (const auto& track : tracks_) {
        saved.push_back(saving_path(track_path(track->name())));
        if (!write_whole_file(saved.back(), encode_track_file(track->keys()))) {
            ok = false;
            break;
        }
    }
    for (size_t index = 0; ok && index < saved.size(); ++index) {
        ok = ::rename(saved[index].c_str(), track_path(tracks_[index]->name()).c_str()) == 0;
    }
    if (!ok) {
        for (const std::string& path : saved) {
            ::unlink(path.c_str());
        }
        return false;
    }
    // The renames themselves reach the disk with the folder (the base path up to its last slash).
    const size_t slash = base_.rfind('/');
    const std::string folderPath = slash == std::string::npos ? "." : base_.substr(0, slash + 1);
    if (const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool SyncDevice::connect(const std::string& host) {
    if (!editor_) {
        return true;
    }
    return client_.connect(host) && ask_for_every_track();
}

bool SyncDevice::begin_connect(const std::string& host) {
    return !editor_ || client_.begin_connect(host);
}

bool SyncDevice::ask_for_every_track() {
    for (const auto& track : tracks_) {
        track->clear_keys();
    }
    for (const auto& track : tracks_) {
        if (!client_.send_get_track(track->name())) {
            return false;
        }
    }
    return true;
}

bool SyncDevice::update(int32_t row, const SyncCallbacks& callbacks, void* data) {
    if (!editor_) {
        return true;
    }
    if (!client_.connected() && !client_.connecting()) {
        return false;
    }
    callbacks_ = &callbacks;
    callback_data_ = data;
    const bool commands_done = client_.process_commands(*this);
    callbacks_ = nullptr;
    callback_data_ = nullptr;
    if (refused_keys_ > 1) {
        LogLine("Refused {} more keys from the editor in this frame", refused_keys_ - 1);
    }
    refused_keys_ = 0;
    if (!commands_done) {
        return false;
    }
    const bool playing = callbacks.is_playing != nullptr && callbacks.is_playing(data) != 0;
    if (playing && row != row_ && client_.connected()) {
        if (!client_.send_set_row(row)) {
            return false;
        }
        row_ = row;
    }
    return true;
}

bool SyncDevice::on_set_key(uint32_t track, int32_t row, float value, uint8_t type) {
    if (track >= tracks_.size()) {
        return true;  // a track this client never asked for: nothing to change
    }
    const SyncKey key{row, value, type};
    if (const std::string fault = key_fault(key); !fault.empty()) {
        // One line for the first in a frame and a count for the rest: a flood of bad keys must not
        // flood the log.
        if (refused_keys_++ == 0) {
            LogLine("Refused a key from the editor for track {} on row {}: {}", tracks_[track]->name(), row, fault);
        }
        return true;
    }
    return tracks_[track]->set_key(key);
}

bool SyncDevice::on_delete_key(uint32_t track, int32_t row) {
    if (track < tracks_.size()) {
        tracks_[track]->delete_key(row);  // a row without a key leaves the track as it is
    }
    return true;
}

void SyncDevice::on_set_row(int32_t row) {
    if (callbacks_ != nullptr && callbacks_->set_row != nullptr) {
        callbacks_->set_row(callback_data_, row);
    }
}

void SyncDevice::on_pause(bool paused) {
    if (callbacks_ != nullptr && callbacks_->pause != nullptr) {
        callbacks_->pause(callback_data_, paused ? 1 : 0);
    }
}

void SyncDevice::on_save_tracks() {
    save_tracks();
}

bool SyncDevice::on_connected() {
    return ask_for_every_track();
}
