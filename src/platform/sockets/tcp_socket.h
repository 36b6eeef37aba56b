// A TCP client connection over POSIX sockets.
//
//   platform::TcpSocket socket = platform::TcpSocket::connect("127.0.0.1", 1338);
//   if (socket.is_open() && socket.send_all(bytes) && socket.receive_exact(field)) { ... }
//
// Sends never raise SIGPIPE (a closed peer is an ordinary failure) and always send everything or
// fail; receives fill the whole field, however TCP splits it, or fail. Connecting waits at most
// the connect time-out per address and a receive at most the receive time-out, so a peer that
// stops answering cannot hold the caller for long. Small messages are sent at once (no Nagle
// delay), as an interactive protocol needs.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class SocketPoll { Readable, Idle, Failed };

class TcpSocket {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{1000};
    static constexpr std::chrono::milliseconds kReceiveTimeout{5000};

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Resolves the host and connects to its addresses in turn; the first that accepts is used.
    // A socket that is not open when no address accepts or the name does not resolve.
    static TcpSocket connect(const std::string& host, uint16_t port,
                             std::chrono::milliseconds connect_timeout = kConnectTimeout);

    bool is_open() const noexcept { return fd_ >= 0; }
    void close() noexcept;

    bool send_all(std::span<const uint8_t> bytes) noexcept;
    bool receive_exact(std::span<uint8_t> field) noexcept;
    // Whether data (or the peer's close) waits to be read, without waiting.
    SocketPoll poll_readable() noexcept;

private:
    explicit TcpSocket(int fd) noexcept : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace platform
