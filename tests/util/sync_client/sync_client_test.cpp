/*
 * Connects a SyncClient to a FakeEditor over loopback TCP and checks both directions: the bytes
 * the client sends, and the handler calls it makes from the bytes it receives. RecordingHandler
 * turns each callback into a Recorded entry, so whole sequences can be compared by value. A
 * typical test connects, sends from the editor, settles, and then calls process_commands(), whose
 * result tells whether the connection is still alive. The time-out and reconnect tests give the
 * client a clock that they advance by hand, so seconds pass without waiting.
 */
#include "util/sync_client/sync_client.h"

#include <chrono>
#include <thread>
#include <variant>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "util/sync_client/fake_editor.h"

namespace {

// One shape for all callbacks: values a callback does not have keep their defaults, so the
// defaulted comparison works on every kind of entry. A pause stores 1 or 0 in row.
struct Recorded {
    std::string what;
    uint32_t track = 0;
    int32_t row = 0;
    float value = 0.0f;
    uint8_t type = 0;
    bool operator==(const Recorded&) const = default;
};

class RecordingHandler : public SyncCommandHandler {
public:
    bool on_set_key(uint32_t track, int32_t row, float value, uint8_t type) override {
        seen.push_back({"key", track, row, value, type});
        // The key is recorded whether or not it is accepted. Returning false makes the client end
        // the connection.
        return accept_keys;
    }
    bool on_delete_key(uint32_t track, int32_t row) override {
        seen.push_back({"delete", track, row});
        return true;
    }
    void on_set_row(int32_t row) override { seen.push_back({"row", 0, row}); }
    void on_pause(bool paused) override { seen.push_back({"pause", 0, paused ? 1 : 0}); }
    void on_save_tracks() override { seen.push_back({"save"}); }
    // Called when process_commands() completes a greeting after begin_connect(). A plain connect()
    // leaves no such entry, which GreetsTheEditor checks.
    bool on_connected() override {
        seen.push_back({"connected"});
        return true;
    }

    std::vector<Recorded> seen;
    bool accept_keys = true;
};

class SyncClientTest : public testing::Test {
protected:
    void connect_client() {
        // The editor's thread must be started first, because connect() waits for an answer that
        // this thread could not give. client_accepted() then joins it, so that a later
        // expect_client() can start another.
        editor_.expect_client();
        ASSERT_TRUE(client_.connect("127.0.0.1", editor_.port()));
        ASSERT_TRUE(editor_.client_accepted());
    }

    // Lets the bytes arrive before the client looks for them.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

    FakeEditor editor_;
    SyncClient client_;
    RecordingHandler handler_;
};

TEST_F(SyncClientTest, GreetsTheEditor) {
    connect_client();
    EXPECT_TRUE(client_.connected());
    EXPECT_TRUE(client_.process_commands(handler_));
    EXPECT_TRUE(handler_.seen.empty());
}

TEST_F(SyncClientTest, RefusesAWrongGreeting) {
    // Each answer has the right length of 12 and one wrong character, so the refusal comes from
    // comparing the text, not from counting bytes.
    for (const std::string answer : {"hello, dema!", "Hello, demo!", "hello, demo?"}) {
        editor_.expect_client(answer);
        EXPECT_FALSE(client_.connect("127.0.0.1", editor_.port())) << answer;
        EXPECT_FALSE(client_.connected());
        // Called for its join; the result does not matter. Assigning a new thread over one that is
        // still joinable would terminate the process.
        editor_.client_accepted();
    }
}

TEST_F(SyncClientTest, AcceptsAGreetingThatArrivesInPieces) {
    // The 12 bytes go out in pieces of 5, 5 and 2 with short pauses, so one read may not bring the
    // whole greeting.
    editor_.expect_client(std::string(sync_protocol::kEditorGreeting), true);
    EXPECT_TRUE(client_.connect("127.0.0.1", editor_.port()));
    EXPECT_TRUE(editor_.client_accepted());
}

TEST_F(SyncClientTest, FailsWithoutAnEditor) {
    uint16_t closed_port = 0;
    {
        // Takes a free port and gives it up at the end of the block, which leaves a port number
        // where nothing listens.
        FakeEditor gone;
        closed_port = gone.port();
    }
    EXPECT_FALSE(client_.connect("127.0.0.1", closed_port));
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup, before
    // any connection.
    EXPECT_FALSE(client_.connect("no-such-host.invalid", editor_.port()));
    EXPECT_FALSE(client_.connected());
    RecordingHandler handler;
    EXPECT_FALSE(client_.process_commands(handler));
    EXPECT_FALSE(client_.send_set_row(3));
}

TEST_F(SyncClientTest, SendsGetTrackAndSetRowInNetworkOrder) {
    connect_client();
    ASSERT_TRUE(client_.send_get_track("cameraFoV"));
    ASSERT_TRUE(client_.send_set_row(0x01020304));
    // The 2 is get-track, followed by the length 9 in four bytes, high byte first, and the name
    // without a terminator. The 3 is set-row; its row has four different bytes, so a wrong byte
    // order would show.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 9, 'c', 'a', 'm', 'e', 'r', 'a', 'F', 'o', 'V', 3, 1, 2, 3, 4};
    EXPECT_EQ(editor_.receive(expected.size()), expected);
}

TEST_F(SyncClientTest, CarriesOutEveryCommandEvenWhenTcpSplitsIt) {
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "whole");
        connect_client();
        handler_.seen.clear();
        std::vector<uint8_t> bytes;
        for (const auto& command :
             {FakeEditor::set_key(1, 16, 1.5f, 2), FakeEditor::delete_key(0, -8), FakeEditor::set_row(80),
              FakeEditor::pause(true), FakeEditor::pause(false), FakeEditor::save()}) {
            bytes.insert(bytes.end(), command.begin(), command.end());
        }
        if (split) {
            // One byte at a time, from another thread, while the client reads.
            std::thread sender([&] { editor_.send_split(bytes, 1); });
            settle();
            EXPECT_TRUE(client_.process_commands(handler_));
            sender.join();
            settle();
            EXPECT_TRUE(client_.process_commands(handler_));
        } else {
            editor_.send(bytes);
            settle();
            EXPECT_TRUE(client_.process_commands(handler_));
        }
        const std::vector<Recorded> expected = {{"key", 1, 16, 1.5f, 2}, {"delete", 0, -8}, {"row", 0, 80},
                                                {"pause", 0, 1},         {"pause", 0, 0},   {"save"}};
        EXPECT_EQ(handler_.seen, expected);
        EXPECT_TRUE(client_.connected());
    }
}

TEST_F(SyncClientTest, AnUnknownCommandIsReportedAndEndsTheConnection) {
    // 2 is get-track, which only the client sends; coming from the editor it is as unknown as the
    // other two.
    for (const uint8_t command : {uint8_t{2}, uint8_t{6}, uint8_t{0xff}}) {
        connect_client();
        editor_.send({command, 0, 0, 0, 0});
        settle();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(client_.process_commands(handler_));
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, fmt::format("unknown cmd: {:02x}\n", command));
        EXPECT_FALSE(client_.connected());
        EXPECT_TRUE(editor_.client_closed());
    }
}

TEST_F(SyncClientTest, ALostConnectionOrATruncatedCommandIsAFailure) {
    connect_client();
    // Nothing was sent, so the stream ends between two commands. Even that counts as a lost
    // connection, not as an idle frame.
    editor_.drop();
    settle();
    EXPECT_FALSE(client_.process_commands(handler_));
    EXPECT_FALSE(client_.connected());

    connect_client();
    std::vector<uint8_t> cut = FakeEditor::set_key(0, 1, 2.0f, 1);
    // Seven of the 14 bytes remain: the command byte, the track and half of the row. The handler
    // must not see a partly read key.
    cut.resize(7);
    editor_.send(cut);
    editor_.drop();
    settle();
    EXPECT_FALSE(client_.process_commands(handler_));
    EXPECT_TRUE(handler_.seen.empty());

    // Sending to an editor that has gone is an ordinary failure, not a signal.
    connect_client();
    editor_.drop();
    settle();
    bool sent = true;
    // The first sends may still succeed, because the system accepts the data before the reset from
    // the closed side arrives. The loop allows up to 50 tries for the failure to show.
    for (int i = 0; i < 50 && sent; ++i) {
        sent = client_.send_set_row(i);
    }
    EXPECT_FALSE(sent);
    EXPECT_FALSE(client_.connected());
}

// A client whose clock the test moves, for the time-out of incomplete commands.
class SlowEditorTest : public SyncClientTest {
protected:
    // The lambda reads now_ at each call, so moving now_ changes what the client takes as the
    // present time.
    SlowEditorTest() { client_ = SyncClient([this] { return now_; }); }

    SyncClient::Clock::time_point now_{};
};

TEST_F(SlowEditorTest, AWholeCommandMustArriveWithinTheTimeOut) {
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        milliseconds gap;  // between the pieces of one set-key command
        bool carried_out;
    };
    // Five pieces with four gaps between them: 4 x 1200 ms stays inside the 5 s of a command,
    // 4 x 1300 ms does not, though each gap alone is far shorter than the time-out.
    for (const Case test : {Case{"prompt", milliseconds(0), true}, Case{"slow", milliseconds(1200), true},
                            Case{"too slow", milliseconds(1300), false}}) {
        SCOPED_TRACE(test.what);
        connect_client();
        handler_.seen.clear();
        const std::vector<uint8_t> command = FakeEditor::set_key(0, 8, 2.5f, 1);
        bool alive = true;
        // Offsets 0, 3, 6, 9 and 12 cut the 14 bytes into four pieces of 3 and one of 2.
        for (size_t offset = 0; offset < command.size() && alive; offset += 3) {
            const size_t end = std::min(offset + 3, command.size());
            editor_.send({command.begin() + static_cast<ptrdiff_t>(offset), command.begin() + static_cast<ptrdiff_t>(end)});
            settle();
            // Measured with the real clock, since the client's own clock stands still during the
            // call.
            const auto started = std::chrono::steady_clock::now();
            alive = client_.process_commands(handler_);
            // The frame never waits for the rest of a command.
            EXPECT_LT(std::chrono::steady_clock::now() - started, milliseconds(100));
            // The gap comes after the call, so the last one falls after the command is complete
            // and does not count towards its time.
            now_ += test.gap;
        }
        EXPECT_EQ(alive, test.carried_out);
        EXPECT_EQ(client_.connected(), test.carried_out);
        EXPECT_EQ(handler_.seen.size(), test.carried_out ? 1u : 0u);
        if (!test.carried_out) {
            EXPECT_TRUE(editor_.client_closed());
        }
    }
}

// Reconnecting while the program runs: the editor's greeting is taken like a command.
class ReconnectTest : public SlowEditorTest {
protected:
    // One frame's call, which must never wait for the editor.
    bool frame() {
        const auto started = std::chrono::steady_clock::now();
        const bool alive = client_.process_commands(handler_);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
        return alive;
    }

    // Frames until the client is no longer waiting for the greeting, or 2 s have passed: bytes
    // on the loopback interface are normally there as soon as they are sent.
    void frames_while_connecting() {
        // The limit uses real time because now_ does not move inside the loop, so the client's own
        // time-out could never end it.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (client_.connecting() && std::chrono::steady_clock::now() < give_up) {
            frame();
        }
    }
};

TEST_F(ReconnectTest, TheGreetingIsTakenOverSeveralFramesAndCommandsFollowIt) {
    ASSERT_TRUE(client_.begin_connect("127.0.0.1", editor_.port()));
    EXPECT_TRUE(client_.connecting());
    EXPECT_FALSE(client_.connected());
    // The client's greeting arrives whole before any frame has run, so begin_connect() must have
    // sent it.
    ASSERT_TRUE(editor_.accept_waiting());
    EXPECT_TRUE(frame());
    editor_.send(FakeEditor::bytes_of("hello, "));
    EXPECT_TRUE(frame());
    EXPECT_TRUE(client_.connecting());
    now_ += std::chrono::seconds(4);
    std::vector<uint8_t> rest = FakeEditor::bytes_of("demo!");
    const std::vector<uint8_t> command = FakeEditor::set_row(80);
    // The command shares a send with the end of the greeting. Bytes beyond the greeting must be
    // kept and read as commands, after on_connected().
    rest.insert(rest.end(), command.begin(), command.end());
    editor_.send(rest);
    frames_while_connecting();
    EXPECT_TRUE(client_.connected());
    EXPECT_TRUE(frame());
    EXPECT_EQ(handler_.seen, (std::vector<Recorded>{{"connected"}, {"row", 0, 80}}));
}

TEST_F(ReconnectTest, AGreetingThatDiffersFailsOrComesTooLateEndsTheConnection) {
    struct Case {
        const char* what;
        std::string answer;
        std::chrono::milliseconds delay;  // on the client's clock, before the answer is sent
        bool greeted;
    };
    // The limit is inclusive: an answer after exactly kCommandTimeout is taken, one millisecond
    // more is too late. The lone "H" must fail at once, without waiting for the other 11 bytes, as
    // the clock does not move in that case. An empty answer makes the editor close instead.
    const Case cases[] = {
        {"whole and in time", "hello, demo!", SyncClient::kCommandTimeout, true},
        {"first byte differs", "H", std::chrono::milliseconds(0), false},
        {"last byte differs", "hello, demo?", std::chrono::milliseconds(0), false},
        {"too late", "hello, demo!", SyncClient::kCommandTimeout + std::chrono::milliseconds(1), false},
        {"the editor closes", "", std::chrono::milliseconds(0), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        handler_.seen.clear();
        ASSERT_TRUE(client_.begin_connect("127.0.0.1", editor_.port()));
        ASSERT_TRUE(editor_.accept_waiting());
        now_ += test.delay;
        if (test.answer.empty()) {
            editor_.drop();
        } else {
            editor_.send(FakeEditor::bytes_of(test.answer));
        }
        frames_while_connecting();
        EXPECT_EQ(client_.connected(), test.greeted);
        EXPECT_FALSE(client_.connecting());
        EXPECT_EQ(handler_.seen.size(), test.greeted ? 1u : 0u);
    }
}

TEST_F(SlowEditorTest, APeerThatStopsInTheMiddleOfACommandIsDroppedAfterTheTimeOut) {
    connect_client();
    editor_.send({sync_protocol::kSetRow, 0, 0});
    settle();
    EXPECT_TRUE(client_.process_commands(handler_));
    // Three of the five bytes have come. Waiting exactly the time-out is still allowed; one more
    // millisecond ends the connection, although no new byte arrives to trigger it.
    now_ += SyncClient::kCommandTimeout;
    EXPECT_TRUE(client_.process_commands(handler_));  // still within the time
    now_ += std::chrono::milliseconds(1);
    EXPECT_FALSE(client_.process_commands(handler_));
    EXPECT_FALSE(client_.connected());
    EXPECT_TRUE(handler_.seen.empty());
}

TEST_F(SyncClientTest, AFloodIsCarriedOutOverSeveralFramesWithNothingLost) {
    connect_client();
    // The count has to lie between two and three times kMaxCommandsPerFrame, so that two frames
    // are full, the third takes the remainder and the fourth finds nothing.
    constexpr int32_t kRows = 9000;
    std::vector<uint8_t> bytes;
    for (int32_t row = 0; row < kRows; ++row) {
        const std::vector<uint8_t> command = FakeEditor::set_row(row);
        bytes.insert(bytes.end(), command.begin(), command.end());
    }
    editor_.send(bytes);
    settle();
    std::vector<size_t> per_frame;
    // before takes the handler's total after each frame, so the difference is what that frame
    // alone carried out.
    for (size_t before = 0; per_frame.size() < 4; before = handler_.seen.size()) {
        ASSERT_TRUE(client_.process_commands(handler_));
        per_frame.push_back(handler_.seen.size() - before);
    }
    EXPECT_EQ(per_frame, (std::vector<size_t>{SyncClient::kMaxCommandsPerFrame, SyncClient::kMaxCommandsPerFrame,
                                              kRows - 2 * SyncClient::kMaxCommandsPerFrame, 0}));
    ASSERT_EQ(handler_.seen.size(), static_cast<size_t>(kRows));
    for (int32_t row = 0; row < kRows; ++row) {
        ASSERT_EQ(handler_.seen[static_cast<size_t>(row)], (Recorded{"row", 0, row})) << row;
    }
}

TEST_F(SyncClientTest, AHandlerThatFailsEndsTheConnection) {
    connect_client();
    handler_.accept_keys = false;
    editor_.send(FakeEditor::set_key(0, 0, 1.0f, 0));
    settle();
    // The command itself is well formed; only the handler's refusal ends the connection.
    EXPECT_FALSE(client_.process_commands(handler_));
    EXPECT_FALSE(client_.connected());
}

}  // namespace
