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
// A command is read whole even when TCP delivers it in pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
};

class SyncClient {
public:
    bool connect(const std::string& host, uint16_t port = sync_protocol::port());
    bool connected() const noexcept { return socket_.is_open(); }
    void disconnect() noexcept { socket_.close(); }

    bool send_get_track(std::string_view name);
    bool send_set_row(int32_t row);

    // Carries out every command that waits, without waiting for more.
    bool process_commands(SyncCommandHandler& handler);

private:
    bool send(std::span<const uint8_t> bytes);
    bool receive(std::span<uint8_t> field);
    bool receive_u32(uint32_t& value);
    bool process_command(uint8_t command, SyncCommandHandler& handler);

    platform::TcpSocket socket_;
};
