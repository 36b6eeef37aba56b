/*
 * Runs SyncDevice in its two modes, chosen by the constructor's second argument: with false the
 * tracks are read from track files, with true they start from defaults, take keys from an editor
 * over a socket and can be saved to files. The player tests mostly swap the file reader for a
 * lambda, so they need no disk. The connected tests share a fixture that points the device at a
 * FakeEditor: they connect, open tracks, queue commands in the editor, call update and then look
 * at the keys, at the calls recorded by ClockStub or at what the editor received. Queued commands
 * take effect during update, so checks come after it.
 */
#include "util/music/sync_device.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <thread>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "support/file_size_limit.h"
#include "util/music/track_file.h"
#include "util/sync_client/fake_editor.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder, removed with everything in it at the end of the test.
class ScratchFolder {
public:
    // The process id and the test name keep parallel runs apart, and the first remove_all clears
    // what a killed run with the same id may have left. Two of these in one test would share a
    // path, and the second would empty the first.
    ScratchFolder() {
        path_ = fs::temp_directory_path() / ("brv_sync_" + std::to_string(::getpid()) + "_" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened reads as zero bytes, so a missing file shows up as a failed
// comparison and not as an exception.
std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(SyncDevicePlayer, ReadsEachTrackOnceFromItsFile) {
    std::map<std::string, std::vector<uint8_t>> files = {
        {"data/sync_tracker/_cameraFoV.track", encode_track_file({{0, 30.0f, 1}, {16, 60.0f, 0}})},
        {"data/sync_tracker/_empty.track", encode_track_file({})},
    };
    std::vector<std::string> reads;
    SyncDevice device("data/sync_tracker/", false);
    // Paths not in the map give zero bytes. That is too short for a key count, so get_track
    // refuses such a track and returns null.
    device.set_track_file_reader([&](const std::string& path) {
        reads.push_back(path);
        const auto found = files.find(path);
        return found == files.end() ? std::vector<uint8_t>{} : found->second;
    });

    SyncTrack* fov = device.get_track("cameraFoV", 45.0f);
    ASSERT_NE(fov, nullptr);
    // Row 8 is halfway from 30 on row 0 to 60 on row 16, and type 1 is linear: 30 + 0.5 * 30 = 45.
    // The default passed above is 45 too, so it is the key count of 2 below that shows the keys
    // came from the file.
    EXPECT_FLOAT_EQ(fov->get_value(8.0), 45.0f);
    // A name that is already open gives the same pointer back and the new default is ignored.
    // Callers may therefore keep the pointer.
    EXPECT_EQ(device.get_track("cameraFoV", 90.0f), fov);
    EXPECT_EQ(fov->num_keys(), 2);

    // A file without keys gives the default everywhere.
    SyncTrack* empty = device.get_track("empty", 3.0f);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->keys(), (std::vector<SyncKey>{{0, 3.0f, SyncKey::kStep}}));
    EXPECT_FLOAT_EQ(empty->get_value(-100.0), 3.0f);

    // A refused track is not registered, so the count stays at the two good ones.
    EXPECT_EQ(device.get_track("missing", 1.0f), nullptr);
    EXPECT_EQ(device.num_tracks(), 2u);
    // Four names were asked for but three paths were read: the second request for cameraFoV did
    // not reach the reader. A path is the base, an underscore, the name and ".track", joined
    // without a separator.
    EXPECT_EQ(reads, (std::vector<std::string>{"data/sync_tracker/_cameraFoV.track", "data/sync_tracker/_empty.track",
                                               "data/sync_tracker/_missing.track"}));

    // Player mode has no editor: connecting and updating succeed without a network.
    EXPECT_TRUE(device.connect("127.0.0.1"));
    // The callbacks are empty and the data pointer is null, so an update in player mode has to
    // return before using either.
    EXPECT_TRUE(device.update(5, SyncCallbacks{}, nullptr));
    EXPECT_TRUE(device.save_tracks());
}

TEST(SyncDevicePlayer, RefusesADamagedTrackFile) {
    std::vector<uint8_t> cut = encode_track_file({{0, 1.0f, 0}, {8, 2.0f, 0}});
    // Two keys take 4 + 2 * 9 = 22 bytes. With the last one gone the count still says 2, but 21
    // bytes remain.
    cut.pop_back();
    // Each text continues the log line right after the path, hence the leading colon. The encoder
    // does not check keys, which is what lets it build the last two cases.
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {cut, ": the key count 2 does not match"},
        {encode_track_file({{0, 1.0f, 0}, {8, std::numeric_limits<float>::infinity(), 0}}),
         ": key 1 on row 8: the value inf is not a finite number"},
        {encode_track_file({{0, 1.0f, 7}}), ": key 0 on row 0: the interpolation type 7 is unknown"},
    };
    for (const auto& [bytes, error] : cases) {
        SyncDevice device("data/sync_tracker/", false);
        device.set_track_file_reader([&](const std::string&) { return bytes; });
        // The refusal is printed to standard output during get_track, so the capture has to start
        // before the call.
        testing::internal::CaptureStdout();
        EXPECT_EQ(device.get_track("broken", 0.0f), nullptr);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("Refused track file data/sync_tracker/_broken.track" + error), std::string::npos) << log;
        EXPECT_EQ(device.num_tracks(), 0u);
    }
}

TEST(SyncDevicePlayer, AReaderThatThrowsLeavesNoTrackBehind) {
    SyncDevice device("data/sync_tracker/", false);
    device.set_track_file_reader([](const std::string& path) -> std::vector<uint8_t> {
        throw std::runtime_error("Could not find datafile entry for file " + path);
    });
    EXPECT_THROW(device.get_track("gone", 1.0f), std::runtime_error);
    EXPECT_EQ(device.num_tracks(), 0u);
    // The second call must throw again. If the first had left an entry under this name, it would
    // return that entry without reading.
    EXPECT_THROW(device.get_track("gone", 1.0f), std::runtime_error);
}

TEST(SyncDevicePlayer, ReadsFromDiskByDefault) {
    ScratchFolder scratch;
    // The trailing slash is needed because the file name is appended directly to the base.
    const std::string base = (scratch.path() / "tracks/").string();
    fs::create_directories(base);
    const std::vector<uint8_t> bytes = encode_track_file({{4, 9.0f, 0}});
    // One key makes 4 + 9 = 13 bytes. The stream is a temporary, so the file is flushed and closed
    // at the end of this statement, before the device reads it.
    std::ofstream(base + "_x.track", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 13);
    SyncDevice device(base, false);
    SyncTrack* track = device.get_track("x", 0.0f);
    ASSERT_NE(track, nullptr);
    // Row 0 lies before the only key, on row 4, and takes that key's value instead of the default.
    EXPECT_FLOAT_EQ(track->get_value(0.0), 9.0f);
}

TEST(SyncDeviceEditor, SavesEveryTrackCreatingTheFolders) {
    ScratchFolder scratch;
    const std::string base = (scratch.path() / "data/sync_tracker/").string();
    SyncDevice device(base, true);
    // In editor mode no connection is needed to open a track: it starts with a single step key on
    // row 0 that holds the default.
    SyncTrack* a = device.get_track("alpha", 1.0f);
    SyncTrack* b = device.get_track("beta", 2.0f);
    ASSERT_TRUE(a && b);
    a->set_key({8, 3.0f, SyncKey::kLinear});
    ASSERT_TRUE(device.save_tracks());
    EXPECT_TRUE(fs::is_directory(scratch.path() / "data/sync_tracker"));
    EXPECT_EQ(read_bytes(base + "_alpha.track"), encode_track_file(a->keys()));
    EXPECT_EQ(read_bytes(base + "_beta.track").size(), 4u + 9u);

    // Saving again replaces the files.
    a->delete_key(8);
    ASSERT_TRUE(device.save_tracks());
    EXPECT_EQ(read_bytes(base + "_alpha.track").size(), 4u + 9u);
}

TEST(SyncDeviceEditor, ASaveThatFailsPartWayLeavesEveryTrackAsItWas) {
    ScratchFolder scratch;
    const std::string base = (scratch.path() / "data/sync_tracker/").string();
    SyncDevice device(base, true);
    SyncTrack* small = device.get_track("alpha", 1.0f);
    SyncTrack* large = device.get_track("beta", 2.0f);
    ASSERT_TRUE(small && large);
    // This first save puts complete files in place, which the failed save below must leave
    // untouched.
    ASSERT_TRUE(device.save_tracks());
    const std::vector<uint8_t> oldSmall = read_bytes(base + "_alpha.track");
    const std::vector<uint8_t> oldLarge = read_bytes(base + "_beta.track");

    // New keys for both; the second track's file no longer fits the space left (a full disk).
    small->set_key({8, 3.0f, SyncKey::kLinear});
    // With its default key beta now has 301 keys, or 4 + 301 * 9 = 2713 bytes, well over the limit
    // of 1024. Alpha needs 22 bytes and still fits, so beta is what makes the save fail.
    for (int32_t row = 1; row <= 300; ++row) {
        large->set_key({row, static_cast<float>(row), SyncKey::kLinear});
    }
    {
        const FileSizeLimit fullDisk(1024);
        EXPECT_FALSE(device.save_tracks());
    }
    // Alpha's new contents would have fitted, yet the old ones must remain: no file may be
    // replaced until all the new ones have been written in full.
    EXPECT_EQ(read_bytes(base + "_alpha.track"), oldSmall);
    EXPECT_EQ(read_bytes(base + "_beta.track"), oldLarge);
    EXPECT_TRUE(decode_track_file(read_bytes(base + "_beta.track")).error.empty());
    // Nothing half-written stays beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), 2);

    // With room again the same save goes through.
    ASSERT_TRUE(device.save_tracks());
    EXPECT_EQ(read_bytes(base + "_beta.track"), encode_track_file(large->keys()));
    EXPECT_EQ(std::distance(fs::directory_iterator(base), fs::directory_iterator()), 2);
}

TEST(SyncDeviceEditor, AFileInTheWayOfTheFoldersFailsTheSave) {
    ScratchFolder scratch;
    // A plain file now has the name of the first folder, so the path below it cannot be created.
    // create_track_folders must come back from this without throwing.
    std::ofstream(scratch.path() / "data") << "not a folder";
    const std::string base = (scratch.path() / "data/sync_tracker/").string();
    create_track_folders(base);
    EXPECT_FALSE(fs::exists(base));
    SyncDevice device(base, true);
    // Opening a track in editor mode does not depend on the folder; it is the save that reports
    // the failure.
    ASSERT_NE(device.get_track("alpha", 1.0f), nullptr);
    EXPECT_FALSE(device.save_tracks());
}

// The music clock's side of the callbacks, recorded.
struct ClockStub {
    // The answer to the device's question whether music is playing. While it is false, update
    // sends no rows to the editor.
    bool playing = true;
    std::vector<std::string> calls;

    SyncCallbacks callbacks() const {
        return SyncCallbacks{
            [](void* data, int32_t flag) {
                static_cast<ClockStub*>(data)->calls.push_back(fmt::format("pause {}", flag));
            },
            [](void* data, int32_t row) { static_cast<ClockStub*>(data)->calls.push_back(fmt::format("row {}", row)); },
            [](void* data) { return static_cast<int32_t>(static_cast<ClockStub*>(data)->playing); }};
    }
};

// Members are built in the order they are declared: device_ takes its base path from scratch_, so
// scratch_ has to stand before it. Destruction runs the other way, so the device goes before its
// folder and its editor.
class SyncDeviceEditorTest : public testing::Test {
protected:
    SyncDeviceEditorTest() { sync_protocol::set_port(editor_.port()); }
    // The port is set for the whole process, so it is put back for tests that do not use this
    // fixture.
    ~SyncDeviceEditorTest() override { sync_protocol::set_port(sync_protocol::kPort); }

    // The editor must be waiting for a client before the device connects, and its result is
    // checked after. A failed assertion here ends this function but not the test that called it.
    void connect() {
        editor_.expect_client();
        ASSERT_TRUE(device_.connect("127.0.0.1"));
        ASSERT_TRUE(editor_.client_accepted());
    }
    bool update(int32_t row) {
        // Commands travel over a real socket, and update handles what has arrived by then. The
        // pause gives sent bytes, or a closed connection, time to reach the device.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return device_.update(row, clock_.callbacks(), &clock_);
    }

    FakeEditor editor_;
    ScratchFolder scratch_;
    SyncDevice device_{(scratch_.path() / "data/sync_tracker/").string(), true};
    ClockStub clock_;
};

TEST_F(SyncDeviceEditorTest, AsksForTracksInOpeningOrderAndTakesKeysLive) {
    SyncTrack* first = device_.get_track("first", 5.0f);  // opened before the editor is there
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(update(0));
    connect();
    EXPECT_EQ(first->num_keys(), 0);  // a connection empties the tracks
    SyncTrack* second = device_.get_track("second", 7.0f);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->keys(), (std::vector<SyncKey>{{0, 7.0f, SyncKey::kStep}}));  // stays local
    // The names go out in the order the tracks were opened, and that order gives the index used in
    // the editor's commands: first is 0 and second is 1.
    EXPECT_EQ(editor_.read_get_track(), "first");
    EXPECT_EQ(editor_.read_get_track(), "second");

    editor_.send(FakeEditor::set_key(0, 0, 1.0f, SyncKey::kLinear));
    editor_.send(FakeEditor::set_key(0, 8, 3.0f, SyncKey::kStep));
    editor_.send(FakeEditor::set_key(1, 16, 9.0f, SyncKey::kStep));
    clock_.playing = false;
    ASSERT_TRUE(update(0));
    // The linear key goes from 1 on row 0 to 3 on row 8, so row 4 gives 2. The new key on the
    // second track joins the local default on row 0 and does not replace it.
    EXPECT_FLOAT_EQ(first->get_value(4.0), 2.0f);
    EXPECT_EQ(second->keys(), (std::vector<SyncKey>{{0, 7.0f, 0}, {16, 9.0f, 0}}));

    // Just the first of these four commands has something to act on. The others name a row without
    // a key or a track that was never opened; they are skipped and the connection stays up.
    editor_.send(FakeEditor::delete_key(0, 0));
    editor_.send(FakeEditor::delete_key(0, 4));  // no key there
    editor_.send(FakeEditor::delete_key(9, 0));  // no such track
    editor_.send(FakeEditor::set_key(5, 0, 1.0f, 0));
    ASSERT_TRUE(update(0));
    EXPECT_EQ(first->keys(), (std::vector<SyncKey>{{8, 3.0f, 0}}));
    EXPECT_TRUE(device_.connected());
}

TEST_F(SyncDeviceEditorTest, RefusesKeysNoTrackCanHoldAndGoesOn) {
    connect();
    SyncTrack* track = device_.get_track("alpha", 0.0f);
    ASSERT_NE(track, nullptr);
    editor_.send(FakeEditor::set_key(0, 0, 1.0f, SyncKey::kLinear));
    editor_.send(FakeEditor::set_key(0, 16, 3.0f, SyncKey::kStep));
    ASSERT_TRUE(update(0));

    const float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        int32_t row;
        float value;
        uint8_t type;
        bool taken;
    };
    // The five bad keys aim at row 8, between two existing keys, so one that slipped through would
    // change the value read there. The last three are at the limits of what is allowed: the
    // extreme rows, a negative row and values near the ends of the float range.
    const Case cases[] = {
        {8, std::numeric_limits<float>::quiet_NaN(), SyncKey::kLinear, false},
        {8, kInfinity, SyncKey::kStep, false},
        {8, -kInfinity, SyncKey::kRamp, false},
        {8, 5.0f, 4, false},
        {8, 5.0f, 0xff, false},
        {INT32_MIN, -3.4e38f, SyncKey::kSmooth, true},
        {INT32_MAX, 3.4e38f, SyncKey::kStep, true},
        {-1, 0.0f, SyncKey::kStep, true},
    };
    // Sorted by row, although the accepted keys arrive as the lowest row, the highest and then -1.
    std::vector<SyncKey> expected = {{INT32_MIN, -3.4e38f, SyncKey::kSmooth}, {-1, 0.0f, SyncKey::kStep},
                                     {0, 1.0f, SyncKey::kLinear}, {16, 3.0f, SyncKey::kStep},
                                     {INT32_MAX, 3.4e38f, SyncKey::kStep}};
    for (const Case& test : cases) {
        editor_.send(FakeEditor::set_key(0, test.row, test.value, test.type));
    }
    editor_.send(FakeEditor::set_key(0xffffffffu, 8, 1.0f, 0));  // no such track
    testing::internal::CaptureStdout();
    ASSERT_TRUE(update(0));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(device_.connected());
    EXPECT_EQ(track->keys(), expected);
    // Still halfway between 1 on row 0 and 3 on row 16.
    EXPECT_FLOAT_EQ(track->get_value(8.0), 2.0f);
    EXPECT_NE(log.find("Refused a key from the editor for track alpha on row 8: the value nan is not a finite number\n"),
              std::string::npos)
        << log;
    // Five keys are refused: the first is logged in full and the other four are counted. The key
    // for a track that does not exist is not part of that count.
    EXPECT_NE(log.find("Refused 4 more keys from the editor in this frame\n"), std::string::npos) << log;

    // One refused key in a frame is one line; sound keys go on arriving.
    editor_.send(FakeEditor::set_key(0, 4, 1.0f, 9));
    editor_.send(FakeEditor::set_key(0, 4, 7.0f, SyncKey::kStep));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(update(0));
    const std::string single = testing::internal::GetCapturedStdout();
    EXPECT_NE(single.find("on row 4: the interpolation type 9 is unknown"), std::string::npos) << single;
    // The summary line appears from the second refusal on, and the count starts afresh with each
    // update.
    EXPECT_EQ(single.find("more keys"), std::string::npos) << single;
    EXPECT_FLOAT_EQ(track->get_value(4.0), 7.0f);
}

// Descending rows put each new key before those already there, the costliest order for a sorted
// list that inserts one key at a time.
TEST_F(SyncDeviceEditorTest, AFloodOfKeysSentBackToFrontArrivesWholeOverSeveralFrames) {
    connect();
    SyncTrack* track = device_.get_track("alpha", 0.0f);
    ASSERT_NE(track, nullptr);
    constexpr int32_t kKeys = 100000;
    std::vector<SyncKey> expected;
    for (int32_t k = 0; k < kKeys; ++k) {
        expected.push_back({k * 2, static_cast<float>(k % 101) * 0.5f, k % 4});
    }
    std::vector<uint8_t> bytes;
    for (auto key = expected.rbegin(); key != expected.rend(); ++key) {
        const std::vector<uint8_t> command =
            FakeEditor::set_key(0, key->row, key->value, static_cast<uint8_t>(key->type));
        bytes.insert(bytes.end(), command.begin(), command.end());
    }
    // A send this large can block once the socket buffers are full. It needs its own thread, since
    // this one has to keep reading through update.
    std::thread sender([&] { editor_.send(bytes); });
    clock_.playing = false;
    size_t frames = 0;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The default key on row 0 counts from the start, so the loop may end when the 99999 other
    // rows are in. The editor's key for row 0 is also a step key of value 0, so the comparison
    // below holds either way. The deadline keeps lost keys from hanging the test.
    while (track->num_keys() < kKeys && std::chrono::steady_clock::now() < give_up) {
        const int32_t before = track->num_keys();
        ASSERT_TRUE(device_.update(0, clock_.callbacks(), &clock_));
        // Every key sent lands on a row of its own, so the growth of the key count shows how many
        // commands a frame took.
        ASSERT_LE(track->num_keys() - before, static_cast<int32_t>(SyncClient::kMaxCommandsPerFrame));
        ++frames;
    }
    sender.join();
    EXPECT_GE(frames, kKeys / SyncClient::kMaxCommandsPerFrame);
    EXPECT_EQ(track->keys(), expected);  // the editor's key on row 0 replaced the default
}

TEST_F(SyncDeviceEditorTest, PassesPauseAndRowToTheClockAndSavesOnRequest) {
    connect();
    ASSERT_NE(device_.get_track("alpha", 2.0f), nullptr);
    editor_.send(FakeEditor::pause(true));
    editor_.send(FakeEditor::set_row(80));
    editor_.send(FakeEditor::pause(false));
    editor_.send(FakeEditor::save());
    clock_.playing = false;
    ASSERT_TRUE(update(0));
    // The calls come in the order of the commands, with the pause flag as 1 or 0. The save is not
    // passed to the clock: update writes the files itself.
    EXPECT_EQ(clock_.calls, (std::vector<std::string>{"pause 1", "row 80", "pause 0"}));
    EXPECT_EQ(read_bytes(device_.track_path("alpha")), encode_track_file({{0, 2.0f, 0}}));
}

TEST_F(SyncDeviceEditorTest, SendsTheRowOnlyWhilePlayingAndOnlyWhenItChanges) {
    connect();
    ASSERT_TRUE(update(16));
    ASSERT_TRUE(update(16));
    ASSERT_TRUE(update(17));
    clock_.playing = false;
    ASSERT_TRUE(update(40));
    // Reading both expected rows first leaves nothing pending, so the silence that follows proves
    // that neither the repeated 16 nor the 40 while paused was sent.
    EXPECT_EQ(editor_.read_set_row(), 16);
    EXPECT_EQ(editor_.read_set_row(), 17);
    EXPECT_TRUE(editor_.silent_for(100));
    clock_.playing = true;
    ASSERT_TRUE(update(40));
    EXPECT_EQ(editor_.read_set_row(), 40);
    EXPECT_EQ(device_.last_row_sent(), 40);
}

TEST_F(SyncDeviceEditorTest, AnUnknownCommandDisconnectsAndAReconnectionAsksAgain) {
    connect();
    SyncTrack* track = device_.get_track("alpha", 2.0f);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(editor_.read_get_track(), "alpha");
    ASSERT_TRUE(update(8));
    EXPECT_EQ(editor_.read_set_row(), 8);

    // This command goes from the device to the editor. Coming the other way it is unknown, and the
    // device drops the connection, as it cannot tell where the next command would start.
    editor_.send({sync_protocol::kGetTrack});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(update(8));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unknown cmd: 02\n");
    EXPECT_FALSE(device_.connected());
    // Update does not reconnect by itself; it keeps failing until connect is called.
    EXPECT_FALSE(update(8));
    EXPECT_EQ(track->num_keys(), 1);  // keys stay until a connection succeeds

    connect();
    EXPECT_EQ(track->num_keys(), 0);
    // The cleared track gives 0 and not its default of 2, until the editor sends keys.
    EXPECT_FLOAT_EQ(track->get_value(0.0), 0.0f);
    EXPECT_EQ(editor_.read_get_track(), "alpha");
    // The last row sent survives the reconnection: row 8 is not sent again, row 9 is.
    ASSERT_TRUE(update(8));
    EXPECT_TRUE(editor_.silent_for(100));
    ASSERT_TRUE(update(9));
    EXPECT_EQ(editor_.read_set_row(), 9);
}

TEST_F(SyncDeviceEditorTest, ADroppedConnectionFailsTheUpdate) {
    connect();
    editor_.drop();
    EXPECT_FALSE(update(3));
    EXPECT_FALSE(device_.connected());
    // Opening a track while the editor is away is no failure: it is asked for on reconnection.
    EXPECT_NE(device_.get_track("later", 1.0f), nullptr);
    connect();
    EXPECT_EQ(editor_.read_get_track(), "later");
}

}  // namespace
