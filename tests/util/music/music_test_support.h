// The music clock's test set-up: a fresh configuration, the silent audio sink and the data pack's
// entry store as the source of music and track files, so no test touches the asset tree.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brumsystem.h"
#include "platform/audio/audio_output.h"
#include "util/data/data.h"
#include "util/music/music.h"
#include "util/music/track_file.h"

namespace music_test {

// Made absolute when the program starts in the project root: some tests change the folder.
inline const std::string kTestAudio = (std::filesystem::current_path() / "tests/platform/audio/data/").string();

inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class MusicTest : public testing::Test {
protected:
    void SetUp() override {
        platform::set_audio_output_mode(platform::AudioOutputMode::Silent);
        DataFile::reset();
        g_dataFileMode = 1;
        getSystemGlobals().config = std::make_unique<SystemConfig>();
        config().bpm = 120.0f;
    }

    void TearDown() override {
        DataFile::reset();
        g_dataFileMode = 0;
    }

    static SystemConfig& config() { return *getSystemGlobals().config; }

    // Makes a committed test file the configured music, under the given name.
    static void use_music(const std::string& file, const std::string& name = "data/music/test.ogg") {
        DataFile::add_entry(DataFileEntry{name, read_file(kTestAudio + file), false});
        config().musicFile = name;
    }

    static void add_track(const std::string& name, const std::vector<SyncKey>& keys) {
        DataFile::add_entry(DataFileEntry{"data/sync_tracker/_" + name + ".track", encode_track_file(keys), false});
    }
};

// Runs the test in a scratch folder (the editor mode writes its track files below the current
// folder), and goes back when done.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        path_ =
            std::filesystem::temp_directory_path() / ("brv_music_" + std::to_string(::getpid()) + "_" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace music_test
