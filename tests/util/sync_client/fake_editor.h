// A stand-in for the sync-tracker editor: a loopback TCP server that speaks the editor's side of
// the protocol, for tests of the client, the sync device and the music clock.
//
//   FakeEditor editor;                    // listens on 127.0.0.1 at a free port
//   editor.expect_client();               // answers the next client's greeting (on a thread)
//   client.connect("127.0.0.1", editor.port());
//   ASSERT_TRUE(editor.client_accepted());
//   editor.send(FakeEditor::set_key(0, 16, 1.5f, 1));
//   editor.read_get_track();              // "cameraFoV"
//
// accept_waiting() takes a connection on the test's own thread instead, for tests that decide
// when each byte of the editor's greeting goes out.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "util/sync_client/sync_protocol.h"

class FakeEditor {
public:
    FakeEditor() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener_, 4);
        socklen_t length = sizeof(address);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }

    ~FakeEditor() {
        if (accepting_.joinable()) {
            accepting_.join();
        }
        drop();
        ::close(listener_);
    }

    FakeEditor(const FakeEditor&) = delete;
    FakeEditor& operator=(const FakeEditor&) = delete;

    uint16_t port() const { return port_; }

    // Accepts the next connection on a thread, reads the client's greeting and answers it, in two
    // pieces when `split` is set.
    void expect_client(std::string answer = std::string(sync_protocol::kEditorGreeting), bool split = false) {
        accepted_ = false;
        greeting_.clear();
        accepting_ = std::thread([this, answer, split] {
            if (!wait_readable(listener_, 5000)) {
                return;
            }
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) {
                return;
            }
            drop();
            const int on = 1;  // commands go out at once, as an interactive editor sends them
            ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            connection_ = connection;
            const std::vector<uint8_t> greeting = receive(sync_protocol::kClientGreeting.size());
            greeting_.assign(greeting.begin(), greeting.end());
            const std::vector<uint8_t> bytes(answer.begin(), answer.end());
            if (split) {
                send_split(bytes, 5);
            } else {
                send(bytes);
            }
            accepted_ = true;
        });
    }

    // Accepts a connection that a client has made, on the caller's thread, and reads the client's
    // greeting; the answer is the test's to send. True when the greeting came whole.
    bool accept_waiting() {
        if (!wait_readable(listener_, 2000)) {
            return false;
        }
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) {
            return false;
        }
        drop();
        const int on = 1;
        ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        connection_ = connection;
        const std::vector<uint8_t> greeting = receive(sync_protocol::kClientGreeting.size());
        return std::string_view(reinterpret_cast<const char*>(greeting.data()), greeting.size()) ==
               sync_protocol::kClientGreeting;
    }

    static std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

    // Waits for the connection of expect_client(); true once the greetings were exchanged.
    bool client_accepted() {
        if (accepting_.joinable()) {
            accepting_.join();
        }
        return accepted_ && greeting_ == sync_protocol::kClientGreeting;
    }

    // Whether a client connects within the time (nothing is answered).
    bool connection_pending(int timeout_ms) { return wait_readable(listener_, timeout_ms); }

    void send(const std::vector<uint8_t>& bytes) const {
        ::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    // Sends the bytes in pieces with pauses between them, as a slow network might deliver them.
    void send_split(const std::vector<uint8_t>& bytes, size_t piece) const {
        for (size_t offset = 0; offset < bytes.size(); offset += piece) {
            const size_t length = std::min(piece, bytes.size() - offset);
            ::send(connection_, bytes.data() + offset, length, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Exactly `count` bytes from the client, or fewer when it closes or stays silent for 2 s.
    std::vector<uint8_t> receive(size_t count) const {
        std::vector<uint8_t> bytes;
        uint8_t buffer[256];
        while (bytes.size() < count && wait_readable(connection_, 2000)) {
            const ssize_t got = ::recv(connection_, buffer, std::min(sizeof(buffer), count - bytes.size()), 0);
            if (got <= 0) {
                break;
            }
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        return bytes;
    }

    // Whether the client sends nothing within the time.
    bool silent_for(int timeout_ms) const { return !wait_readable(connection_, timeout_ms); }

    // Whether the client has closed the connection (the end of the stream, or a reset when it
    // closed with bytes unread).
    bool client_closed(int timeout_ms = 2000) const {
        if (!wait_readable(connection_, timeout_ms)) {
            return false;
        }
        uint8_t byte = 0;
        return ::recv(connection_, &byte, 1, MSG_PEEK) <= 0;
    }

    // The name of a get-track command from the client, or nothing.
    std::optional<std::string> read_get_track() const {
        const std::vector<uint8_t> head = receive(5);
        if (head.size() != 5 || head[0] != sync_protocol::kGetTrack) {
            return std::nullopt;
        }
        const uint32_t length = sync_protocol::get_u32(std::span<const uint8_t, 4>(head.data() + 1, 4));
        const std::vector<uint8_t> name = receive(length);
        if (name.size() != length) {
            return std::nullopt;
        }
        return std::string(name.begin(), name.end());
    }

    // The row of a set-row command from the client, or nothing.
    std::optional<int32_t> read_set_row() const {
        const std::vector<uint8_t> bytes = receive(5);
        if (bytes.size() != 5 || bytes[0] != sync_protocol::kSetRow) {
            return std::nullopt;
        }
        return static_cast<int32_t>(sync_protocol::get_u32(std::span<const uint8_t, 4>(bytes.data() + 1, 4)));
    }

    void drop() {
        if (connection_ >= 0) {
            ::close(connection_);
            connection_ = -1;
        }
    }

    static std::vector<uint8_t> set_key(uint32_t track, int32_t row, float value, uint8_t type) {
        std::vector<uint8_t> bytes{sync_protocol::kSetKey};
        sync_protocol::put_u32(bytes, track);
        sync_protocol::put_u32(bytes, static_cast<uint32_t>(row));
        sync_protocol::put_u32(bytes, std::bit_cast<uint32_t>(value));
        bytes.push_back(type);
        return bytes;
    }
    static std::vector<uint8_t> delete_key(uint32_t track, int32_t row) {
        std::vector<uint8_t> bytes{sync_protocol::kDeleteKey};
        sync_protocol::put_u32(bytes, track);
        sync_protocol::put_u32(bytes, static_cast<uint32_t>(row));
        return bytes;
    }
    static std::vector<uint8_t> set_row(int32_t row) { return sync_protocol::encode_set_row(row); }
    static std::vector<uint8_t> pause(bool paused) {
        return {sync_protocol::kPause, static_cast<uint8_t>(paused ? 1 : 0)};
    }
    static std::vector<uint8_t> save() { return {sync_protocol::kSaveTracks}; }

private:
    static bool wait_readable(int fd, int timeout_ms) {
        if (fd < 0) {
            return false;
        }
        pollfd waiting{fd, POLLIN, 0};
        return ::poll(&waiting, 1, timeout_ms) > 0;
    }

    int listener_ = -1;
    int connection_ = -1;
    uint16_t port_ = 0;
    std::thread accepting_;
    bool accepted_ = false;
    std::string greeting_;
};
