// The engine's side of a connection to the sync-tracker editor.
//
//   SyncClient client;
//   if (client.connect("127.0.0.1")) {            // connects and exchanges the greetings
//       client.send_get_track("cameraFoV");
//       client.process_commands(handler);          // once per frame: carries out what waits
//       client.send_set_row(row);
//   }
//
// Any failure (a refused greeting, a lost connection, a short or failed read or send, an unknown
// command) closes the connection and is reported as false; connect() may then be called again.
//
// The editor cannot hold a frame: process_commands never waits for bytes. It carries out at most
// kMaxCommandsPerFrame commands (the rest wait in the socket for the next call, nothing is lost)
// and keeps a command that has not fully arrived for a later call; a command that is still not
// whole kCommandTimeout after its first byte was seen ends the connection. connect() waits for the
// editor's greeting, within the same time-out; begin_connect() only sends the client's, and the
// editor's answer is then taken by process_commands like a command, in as many calls as it takes,
// so that reconnecting while the program runs holds no frame either.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sockets/tcp_socket.h"
#include "util/sync_client/sync_protocol.h"

// What the editor's commands do; the client only reads and dispatches them. A handler that
// returns false ends the connection.
class SyncCommandHandler {
public:
    virtual ~SyncCommandHandler() = default;
    virtual bool on_set_key(uint32_t track, int32_t row, float value, uint8_t type) = 0;
    virtual bool on_delete_key(uint32_t track, int32_t row) = 0;
    virtual void on_set_row(int32_t row) = 0;
    virtual void on_pause(bool paused) = 0;
    virtual void on_save_tracks() = 0;
    // The editor's greeting has arrived on a connection made by begin_connect().
    virtual bool on_connected() = 0;
};

class SyncClient {
public:
    using Clock = std::chrono::steady_clock;
    // The clock that times incomplete commands; tests give their own.
    using Now = std::function<Clock::time_point()>;

    static constexpr std::chrono::milliseconds kCommandTimeout{5000};
    static constexpr size_t kMaxCommandsPerFrame = 4096;

    explicit SyncClient(Now now = Clock::now) : now_(std::move(now)) {}
    void set_clock(Now now) { now_ = std::move(now); }

    // Connects and exchanges the greetings.
    bool connect(const std::string& host, uint16_t port = sync_protocol::port());
    // Connects and sends the client's greeting; process_commands takes the editor's.
    bool begin_connect(const std::string& host, uint16_t port = sync_protocol::port());
    // Greeted, and ready for commands both ways.
    bool connected() const noexcept { return socket_.is_open() && !greeting_pending_; }
    // Waiting for the editor's greeting after begin_connect().
    bool connecting() const noexcept { return socket_.is_open() && greeting_pending_; }
    void disconnect() noexcept;

    bool send_get_track(std::string_view name);
    bool send_set_row(int32_t row);

    // Carries out the whole commands that wait, up to the limit, without waiting for more.
    bool process_commands(SyncCommandHandler& handler);

private:
    // Bytes held between calls: more than a frame's commands, so reads stay few and large.
    static constexpr size_t kInboxCapacity = 64 * 1024;

    bool send(std::span<const uint8_t> bytes);
    bool fail() noexcept;
    // Takes what has arrived of the editor's greeting; false when it differs or the link failed.
    bool take_greeting(SyncCommandHandler& handler);
    // Carries out the whole commands at the front of the inbox, up to the frame's limit.
    bool carry_out_commands(SyncCommandHandler& handler, size_t& done);
    bool carry_out(std::span<const uint8_t> command, SyncCommandHandler& handler);

    platform::TcpSocket socket_;
    Now now_;
    std::vector<uint8_t> inbox_;  // received and not yet carried out, starting with a command byte
    // When the inbox's first command was seen in part, or the greeting was sent.
    std::optional<Clock::time_point> incomplete_since_;
    bool greeting_pending_ = false;
};
