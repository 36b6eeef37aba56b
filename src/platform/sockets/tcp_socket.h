// A TCP client connection over POSIX sockets.
//
//   platform::TcpSocket socket = platform::TcpSocket::connect("127.0.0.1", 1338);
//   if (socket.is_open() && socket.send_all(bytes) && socket.receive_exact(field)) { ... }
//
// Sends never raise SIGPIPE (a closed peer is an ordinary failure) and always send everything or
// fail. receive_exact fills the whole field, however TCP splits it, within one time-out for the
// whole field, or fails; receive_available takes what waits without waiting at all. Connecting
// waits at most the connect time-out per address and a send at most the send time-out, so a peer
// that stops answering cannot hold the caller for long. Small messages are sent at once (no
// Nagle delay), as an interactive protocol needs.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

class TcpSocket {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{1000};
    static constexpr std::chrono::milliseconds kReceiveTimeout{5000};
    static constexpr std::chrono::milliseconds kSendTimeout{5000};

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
    // The whole field within the time-out, however many pieces it comes in.
    bool receive_exact(std::span<uint8_t> field, std::chrono::milliseconds timeout = kReceiveTimeout) noexcept;
    // What waits to be read, at most the buffer's size, without waiting: 0 when nothing waits;
    // nothing when the peer has closed the connection or it failed.
    std::optional<size_t> receive_available(std::span<uint8_t> buffer) noexcept;

private:
    explicit TcpSocket(int fd) noexcept : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace platform
