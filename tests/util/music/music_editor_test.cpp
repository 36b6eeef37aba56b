// The music clock with the sync client on, against a stand-in for the sync-tracker editor.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "music_test_support.h"
#include "platform/clock/clock.h"
#include "util/music/sync_device.h"
#include "util/sync_client/fake_editor.h"

namespace {

namespace fs = std::filesystem;

// Sets up a Music whose tracks and transport come from editor_. The port and configuration must be
// in place before a Music is built, because the constructor already connects; tests therefore
// obtain theirs from connect_music after adjusting config().
class MusicEditorTest : public music_test::MusicTest {
protected:
    void SetUp() override {
        // The base set-up goes first, so that the settings below are applied on top of it.
        MusicTest::SetUp();
        sync_protocol::set_port(editor_.port());
        config().syncClient = 1;
        config().setSyncHost("127.0.0.1");
    }
    void TearDown() override {
        // The port is shared by the whole process, so it has to be put back for tests that run
        // later.
        sync_protocol::set_port(sync_protocol::kPort);
        MusicTest::TearDown();
    }

    // Builds the music, which connects to the editor on construction.
    std::unique_ptr<Music> connect_music() {
        // The editor must be ready before the constructor runs, since connecting happens inside
        // it; client_accepted then reports how that went.
        editor_.expect_client();
        auto music = std::make_unique<Music>();
        EXPECT_TRUE(editor_.client_accepted());
        return music;
    }

    // The sleep gives bytes sent over the loopback interface time to arrive, and update then
    // handles them. While the clock runs, those 30 ms count as playing time as well.
    static void frame(Music& music) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        music.update();
    }

    music_test::ScratchDirectory scratch_;
    FakeEditor editor_;
};

// The first default wins: opening cameraFoV again with 60 leaves it at 45. Track numbers in editor
// commands follow the order of first opening, so 0 is cameraFoV and 1 is lightIntensity.
TEST_F(MusicEditorTest, TracksComeFromTheEditorAndChangeLive) {
    auto music = connect_music();
    music->open_track("cameraFoV", 45.0f);
    music->open_track("cameraFoV", 60.0f);
    music->open_track("lightIntensity", 1.0f);
    EXPECT_EQ(editor_.read_get_track(), "cameraFoV");
    EXPECT_EQ(editor_.read_get_track(), "lightIntensity");
    EXPECT_TRUE(editor_.silent_for(50));  // a name is asked for once
    EXPECT_FLOAT_EQ(music->get_value("cameraFoV"), 45.0f);

    music->start();
    // Paused, so that the clock stays where set_seconds puts it.
    music->toggle_pause();
    // Replaces the default key of 45 that opening the track placed at row 0.
    editor_.send(FakeEditor::set_key(0, 0, 30.0f, SyncKey::kLinear));
    editor_.send(FakeEditor::set_key(0, 16, 50.0f, SyncKey::kStep));
    frame(*music);
    music->set_seconds(0.5);  // row 8
    // Row 8 is half way from 30 to 50, which is 40. The expected value lies 0.03 rows further on,
    // adding 20 * 0.03 / 16 = 0.0375.
    EXPECT_NEAR(music->get_value("cameraFoV"), 40.0f + 20.0f * 0.03f / 16.0f, 1e-4f);
    editor_.send(FakeEditor::delete_key(0, 16));
    frame(*music);
    // With one key left, its value holds at later rows too.
    EXPECT_FLOAT_EQ(music->get_value("cameraFoV"), 30.0f);
    EXPECT_FLOAT_EQ(music->get_value("lightIntensity"), 1.0f);
}

// Row 80 at 8 rows per beat is beat 10, or 5 s at 120 BPM. An offset of -0.04 beats moves that by
// 0.02 s, to 5.02.
struct SetRowCase {
    const char* music;  // "": the dummy clock
    float beat_offset;
    double seconds;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// output.
void PrintTo(const SetRowCase& test, std::ostream* out) {
    *out << (*test.music != '\0' ? test.music : "dummy clock") << ", offset " << test.beat_offset;
}

class SetRowTest : public MusicEditorTest, public testing::WithParamInterface<SetRowCase> {};

TEST_P(SetRowTest, SetRowMovesTheClockInBothModes) {
    const SetRowCase& test = GetParam();
    // Music reads its configuration when it is built, so the file and the offset are set before
    // connect_music.
    if (*test.music != '\0') {
        use_music(test.music);
    }
    config().beatOffset = test.beat_offset;
    auto music = connect_music();
    music->start();
    // The pause is sent ahead of the row, so the clock does not run on from the new position and a
    // tolerance of 1 ms is enough.
    editor_.send(FakeEditor::pause(true));
    editor_.send(FakeEditor::set_row(80));
    frame(*music);
    EXPECT_TRUE(music->paused);
    EXPECT_NEAR(music->raw_seconds(), test.seconds, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(MusicEditorTest, SetRowTest,
                         testing::Values(SetRowCase{"", 0.0f, 5.0}, SetRowCase{"", -0.04f, 5.02},
                                         SetRowCase{"sine440_stereo_6s.ogg", 0.0f, 5.0},
                                         SetRowCase{"sine440_stereo_6s.ogg", -0.04f, 5.02}));

// 120 BPM: 16 rows per second.
constexpr int32_t kDummyEnd = 99999999;  // the dummy clock's length in milliseconds

struct AnyRowCase {
    int32_t row;
    int32_t expected_ms;
};

void PrintTo(const AnyRowCase& test, std::ostream* out) { *out << "row " << test.row; }

class AnyRowTest : public MusicEditorTest, public testing::WithParamInterface<AnyRowCase> {};

TEST_P(AnyRowTest, AnyRowKeepsTheDummyClockInsideItsRangeAndRunning) {
    const AnyRowCase& test = GetParam();
    auto music = connect_music();
    music->start();
    // No pause here: the clock keeps running after the jump, hence the 200 ms of tolerance below.
    editor_.send(FakeEditor::set_row(test.row));
    frame(*music);
    EXPECT_NEAR(music->dummy_ms, test.expected_ms, 200);  // the frame itself counts too
    EXPECT_GE(music->dummy_ms, -kDummyEnd);
    EXPECT_LE(music->dummy_ms, kDummyEnd + 200);

    // The clock goes on from there, through a frame and through a pause by the editor.
    const int32_t before = music->dummy_ms;
    // Moving the last reading back by 1000 ms makes a second appear to have passed without waiting
    // for it.
    music->dummy_last_count -= 1000;
    music->update();
    EXPECT_GE(music->dummy_ms - before, 1000);
    music->dummy_last_count -= 1000;
    editor_.send(FakeEditor::pause(true));
    frame(*music);
    EXPECT_TRUE(music->paused);
    // Both simulated seconds must be there: pausing has to add the time since the last update
    // before it stops the clock.
    EXPECT_GE(music->dummy_ms - before, 2000);
}

// 34,400,000 rows are 2,150,000 s, or 2,150,000,000 ms, just above INT32_MAX at 2,147,483,647, so
// a 32-bit conversion without a clamp would overflow. The two extreme rows test the same limit on
// either side.
INSTANTIATE_TEST_SUITE_P(MusicEditorTest, AnyRowTest,
                         testing::Values(AnyRowCase{80, 5000}, AnyRowCase{-16, -1000},
                                         AnyRowCase{34'400'000, kDummyEnd}, AnyRowCase{INT32_MAX, kDummyEnd},
                                         AnyRowCase{INT32_MIN, -kDummyEnd}));

TEST_F(MusicEditorTest, TheDummyClockStopsAtTheEndOfItsRangeRatherThanWrapping) {
    auto music = connect_music();
    music->start();
    music->set_seconds(1e12);
    EXPECT_EQ(music->dummy_ms, 99999999);
    // The update case comes first because the other one leaves the clock paused.
    for (const bool through_pause : {false, true}) {
        // Set directly, beyond the limit that set_seconds keeps, so that the next 1000 ms would
        // wrap to a negative time. Each path that adds elapsed time must stop at INT32_MAX
        // instead.
        music->dummy_ms = INT32_MAX - 10;
        music->dummy_last_count -= 1000;
        if (through_pause) {
            editor_.send(FakeEditor::pause(true));
            frame(*music);
            EXPECT_TRUE(music->paused);
        } else {
            music->update();
        }
        EXPECT_EQ(music->dummy_ms, INT32_MAX);
    }
    music->toggle_pause();  // resumes
    music->dummy_last_count -= 1000;
    // Pausing by hand is the third path that adds elapsed time, after update and the editor's
    // pause.
    music->toggle_pause();
    EXPECT_EQ(music->dummy_ms, INT32_MAX);
}

TEST_F(MusicEditorTest, ReportsTheRowWhilePlayingAndNotWhilePaused) {
    auto music = connect_music();
    music->start();
    music->set_seconds(1.0);
    music->update();  // 1.0 s at 120 BPM is row 16
    EXPECT_EQ(editor_.read_set_row(), 16);
    // A row lasts 62.5 ms at this tempo, so an update straight after the last one still falls in
    // row 16.
    music->update();
    EXPECT_TRUE(editor_.silent_for(50));  // the same row is not sent again

    editor_.send(FakeEditor::pause(true));
    frame(*music);
    EXPECT_TRUE(music->paused);
    EXPECT_TRUE(music->is_playing());  // paused is not the end of the run
    // Moving while paused changes the row, but the editor must not hear of it.
    music->set_seconds(2.0);
    frame(*music);
    EXPECT_TRUE(editor_.silent_for(50));

    editor_.send(FakeEditor::pause(false));
    frame(*music);
    EXPECT_FALSE(music->paused);
    // The first row after resuming: 2.0 s is row 32, plus what the frame took.
    const std::optional<int32_t> resumed = editor_.read_set_row();
    ASSERT_TRUE(resumed.has_value());
    EXPECT_GE(*resumed, 32);
    // Up to 8 rows, half a second, are allowed for the time spent in the frame.
    EXPECT_LE(*resumed, 40);
}

TEST_F(MusicEditorTest, SavesTheTracksWhenAskedAndAtTheEnd) {
    auto music = connect_music();
    music->open_track("alpha", 2.0f);
    editor_.send(FakeEditor::set_key(0, 8, 4.0f, SyncKey::kRamp));
    editor_.send(FakeEditor::save());
    // Commands are carried out in the order sent, so the file already contains the key set just
    // before the save.
    frame(*music);
    const std::vector<uint8_t> saved = music_test::read_file("data/sync_tracker/_alpha.track");
    // The opening default is saved as an ordinary key at row 0 with interpolation type 0.
    EXPECT_EQ(saved, encode_track_file({{0, 2.0f, 0}, {8, 4.0f, SyncKey::kRamp}}));

    editor_.send(FakeEditor::delete_key(0, 0));
    frame(*music);
    // No save command was sent after the deletion; destroying Music is what writes the file this
    // time.
    music.reset();
    EXPECT_EQ(music_test::read_file("data/sync_tracker/_alpha.track"), encode_track_file({{8, 4.0f, SyncKey::kRamp}}));
}

TEST_F(MusicEditorTest, ReconnectsToTheConfiguredHostAfterADisconnection) {
    auto music = connect_music();
    music->open_track("alpha", 2.0f);
    EXPECT_EQ(editor_.read_get_track(), "alpha");
    music->start();
    // While paused no rows are reported, so the next message the editor reads is the request for
    // the track.
    music->toggle_pause();
    frame(*music);
    EXPECT_TRUE(music->sync_device().connected());

    // The frame that meets the unknown command drops the connection and connects again at once:
    // to the configured host, where the editor listens.
    editor_.send({sync_protocol::kGetTrack});
    // Must come before the frame, since that same frame drops the old connection and opens the new
    // one.
    editor_.expect_client();
    testing::internal::CaptureStderr();
    frame(*music);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unknown cmd: 02\n");
    ASSERT_TRUE(editor_.client_accepted());
    frame(*music);  // the editor's greeting is taken in the frames that follow
    EXPECT_TRUE(music->sync_device().connected());
    // A new connection asks again for the tracks that are already open; the game code does not
    // have to reopen them.
    EXPECT_EQ(editor_.read_get_track(), "alpha");
    EXPECT_FLOAT_EQ(music->get_value("alpha"), 0.0f);  // emptied until the editor sends keys
}

TEST_F(MusicEditorTest, AFailedSaveAtTheEndIsShownAndShutdownGoesOn) {
#ifdef BRV_UNATTENDED
    auto music = connect_music();
    music->open_track("alpha", 2.0f);
    // A plain file named data means that data/sync_tracker cannot be created, so the save fails.
    std::ofstream("data") << "a file where the folder should be";
    testing::internal::CaptureStderr();
    // The save happens during destruction. The failure is shown in a message box, and the test
    // process must survive it.
    music.reset();
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "[message box] Failed to save sync tracks!\nFailed to save sync tracks, check your directory structure!\n");
#else
    GTEST_SKIP() << "an attended build shows a real box";
#endif
}

// Runs in the child process of the death test. The fatal message is logged on standard output
// while the test matches standard error, so the two are joined first.
void construct_without_editor() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    Music music;
}

TEST_F(MusicEditorTest, NoEditorAtStartIsFatal) {
    uint16_t closed_port = 0;
    {
        // Takes a port and gives it up at the end of the scope, which yields a number where
        // nothing is listening.
        FakeEditor gone;
        closed_port = gone.port();
    }
    sync_protocol::set_port(closed_port);
    // The text is used as a regular expression, so the dots of the address are escaped.
    const std::string expected = fmt::format("Sync tracker failed to connect to host 127\\.0\\.0\\.1:{}", closed_port);
    EXPECT_EXIT(construct_without_editor(), testing::ExitedWithCode(1), expected);
}

// The editor as an attacker could play it: whatever it sends, the values read stay finite numbers
// and no frame waits for it.
class HostileEditorTest : public MusicEditorTest {
protected:
    // Unlike frame, this does not sleep before the update, so the 100 ms limit applies to update
    // alone.
    static void timed_frame(Music& music) {
        const auto started = std::chrono::steady_clock::now();
        music.update();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    }

    // Frames until the condition holds, for at most 2 s: bytes on the loopback interface are
    // normally there as soon as they are sent.
    template <class Condition>
    static bool frames_until(Music& music, Condition condition) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!condition() && std::chrono::steady_clock::now() < give_up) {
            timed_frame(music);
        }
        // Asked once more after the loop, so the result is the state at the end even when the time
        // ran out.
        return condition();
    }
};

struct FloatEndsCase {
    const char* what;
    std::vector<SyncKey> keys;
};

void PrintTo(const FloatEndsCase& test, std::ostream* out) { *out << test.what; }

constexpr float kFloatMax = std::numeric_limits<float>::max();

class FloatEndsTest : public HostileEditorTest, public testing::WithParamInterface<FloatEndsCase> {};

// Interpolating from -3.4e38 to 3.4e38 needs a difference of 6.8e38, beyond the float maximum of
// about 3.4e38. Computed in float it would be infinite, and the value could become infinite or
// NaN.
TEST_P(FloatEndsTest, KeysAtTheEndsOfTheFloatRangeReadAsFiniteValues) {
    const FloatEndsCase& test = GetParam();
    auto music = connect_music();
    music->open_track("cameraShake", 0.0f);
    ASSERT_EQ(editor_.read_get_track(), "cameraShake");
    music->start();
    // Removes the key at row 0 so that the track holds exactly the keys of the case; the
    // comparison below depends on it.
    editor_.send(FakeEditor::delete_key(0, 0));  // the opening default
    for (const SyncKey& key : test.keys) {
        editor_.send(FakeEditor::set_key(0, key.row, key.value, static_cast<uint8_t>(key.type)));
    }
    editor_.send(FakeEditor::pause(true));  // comes after the keys: once paused, they are in
    ASSERT_TRUE(frames_until(*music, [&] { return music->paused; }));
    ASSERT_EQ(music->sync_device().track(0).keys(), test.keys);
    // At 16 rows per second row 1,000,000 falls at 62,500 s, so the last time lies past the final
    // key of the first two cases. It also stays within the range of the dummy clock.
    for (const double seconds : {0.0, 0.5, 1.0, 60.0, 3600.0, 99'999.0}) {
        music->set_seconds(seconds);
        const float value = music->get_value("cameraShake");
        EXPECT_TRUE(std::isfinite(value)) << seconds << " s: " << value;
    }
}

// In the last case the distance between the rows is 4,294,967,295, which does not fit in 32 signed
// bits either.
INSTANTIATE_TEST_SUITE_P(
    HostileEditorTest, FloatEndsTest,
    testing::Values(
        FloatEndsCase{"rising, linear", {{0, -3.4e38f, SyncKey::kLinear}, {1'000'000, 3.4e38f, SyncKey::kStep}}},
        FloatEndsCase{"falling, smooth", {{0, 3.4e38f, SyncKey::kSmooth}, {1'000'000, -3.4e38f, SyncKey::kStep}}},
        FloatEndsCase{"ramp over every row",
                      {{INT32_MIN, -kFloatMax, SyncKey::kRamp}, {INT32_MAX, kFloatMax, SyncKey::kStep}}}));

// One command is cut into pieces with a pause after each. carried_out tells whether it should
// still take effect or the connection should be given up.
struct SlowPiecesCase {
    const char* what;
    std::chrono::seconds gap;  // on the client's clock, between five pieces of one command
    bool carried_out;
};

void PrintTo(const SlowPiecesCase& test, std::ostream* out) { *out << test.what; }

class SlowPiecesTest : public HostileEditorTest, public testing::WithParamInterface<SlowPiecesCase> {};

TEST_P(SlowPiecesTest, ACommandSentSlowlyInPiecesHoldsNoFrame) {
    const SlowPiecesCase& test = GetParam();
    auto music = connect_music();
    SyncClient::Clock::time_point now{};
    // The client takes its time from this variable, so seconds can pass for the time-out without
    // the test waiting. The limit in timed_frame still uses real time.
    music->sync_device().set_clock([&now] { return now; });
    music->open_track("cameraShake", 0.0f);
    ASSERT_EQ(editor_.read_get_track(), "cameraShake");
    music->start();
    music->toggle_pause();  // no rows to report

    const std::vector<uint8_t> command = FakeEditor::set_key(0, 0, 7.0f, SyncKey::kStep);
    // Sends three bytes at a time, with a shorter last piece, and stops once the client has
    // disconnected.
    for (size_t offset = 0; offset < command.size() && music->sync_device().connected(); offset += 3) {
        const auto end = command.begin() + static_cast<ptrdiff_t>(std::min(offset + 3, command.size()));
        editor_.send({command.begin() + static_cast<ptrdiff_t>(offset), end});
        timed_frame(*music);
        now += test.gap;
    }
    if (test.carried_out) {
        // The default was 0, so reading 7 proves that the pieces were joined into one complete
        // command.
        EXPECT_TRUE(frames_until(*music, [&] { return music->get_value("cameraShake") == 7.0f; }));
        EXPECT_TRUE(music->sync_device().connected());
        return;
    }
    // The time-out ended the connection, and the same frame began the next one; the editor's
    // greeting, when it comes, is taken in pieces by the frames that follow.
    EXPECT_FALSE(music->sync_device().connected());
    // The client has already begun to connect, so the editor accepts a waiting connection here
    // instead of announcing one beforehand.
    ASSERT_TRUE(editor_.accept_waiting());
    timed_frame(*music);
    // Half a greeting must be kept for later frames, neither completing the connection nor holding
    // up the update.
    editor_.send(FakeEditor::bytes_of("hello, "));
    timed_frame(*music);
    EXPECT_FALSE(music->sync_device().connected());
    editor_.send(FakeEditor::bytes_of("demo!"));
    EXPECT_TRUE(frames_until(*music, [&] { return music->sync_device().connected(); }));
    EXPECT_EQ(editor_.read_get_track(), "cameraShake");
    EXPECT_FLOAT_EQ(music->get_value("cameraShake"), 0.0f);  // emptied until the editor sends keys
}

INSTANTIATE_TEST_SUITE_P(HostileEditorTest, SlowPiecesTest,
                         testing::Values(SlowPiecesCase{"a second apart", std::chrono::seconds(1), true},
                                         SlowPiecesCase{"four seconds apart", std::chrono::seconds(4), false}));

}  // namespace
