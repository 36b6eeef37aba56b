/*
 * Wraps one socket descriptor that a TcpSocket owns alone; -1 means not open. connect() tries the
 * resolved addresses in turn, each through a non-blocking connect with a time-out, and returns the
 * socket to blocking mode. Sending then relies on a time-out set on the socket, while
 * receive_exact polls against a deadline and receive_available never waits. A failed send or
 * receive leaves the descriptor open, so is_open() alone does not show that the peer is still
 * there.
 */
#include "platform/sockets/tcp_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace platform {

namespace {

// Lets a unique_ptr free the whole address list on every way out of connect().
struct AddressListFree {
    void operator()(addrinfo* list) const noexcept { freeaddrinfo(list); }
};

bool set_blocking(int fd, bool blocking) noexcept {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) {
        return false;
    }
    // Only O_NONBLOCK is changed; the descriptor's other status flags are written back as read.
    return fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

// Connects within the time-out: a non-blocking connect, then a wait for writability.
bool connect_within(int fd, const addrinfo& address, std::chrono::milliseconds timeout) noexcept {
    if (!set_blocking(fd, false)) {
        return false;
    }
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect that is still under way;
        // other errors are final for this address.
        if (errno != EINPROGRESS) {
            return false;
        }
        pollfd waiting{fd, POLLOUT, 0};
        int ready = 0;
        do {
            ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) {
            return false;
        }
        // Writability only says that the attempt is over. SO_ERROR tells how it ended: 0 means
        // connected, anything else is the error, for example a refused connection.
        int result = 0;
        socklen_t length = sizeof(result);
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0 || result != 0) {
            return false;
        }
    }
    // send_all depends on blocking mode: without it a full send buffer would fail at once instead
    // of waiting for the send time-out.
    return set_blocking(fd, true);
}

void set_send_timeout(int fd, std::chrono::milliseconds timeout) noexcept {
    timeval value{};
    // Splits the time into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value));
}

// Waits until data (or the peer's close) can be read, at most the time left.
bool wait_readable(int fd, std::chrono::steady_clock::duration left) noexcept {
    // Rounded up so that a rest of 0.4 ms still waits 1 ms; rounding down would give 0 and end the
    // wait early. A deadline already passed gives 0 or less and fails without polling.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    if (milliseconds <= 0) {
        return false;
    }
    pollfd waiting{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&waiting, 1, static_cast<int>(milliseconds));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace

TcpSocket::~TcpSocket() {
    close();
}

// The source is left not open, so its destructor cannot close the descriptor that has moved.
TcpSocket::TcpSocket(TcpSocket&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
    // Without this check a self-move would close the descriptor and lose the connection.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void TcpSocket::close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

TcpSocket TcpSocket::connect(const std::string& host, uint16_t port, std::chrono::milliseconds connect_timeout) {
    addrinfo hints{};
    // Accepts both IPv4 and IPv6 addresses, so a host name may yield several to try.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
        return TcpSocket();
    }
    const std::unique_ptr<addrinfo, AddressListFree> addresses(found);
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        // SOCK_CLOEXEC keeps the connection from being inherited by programs the process starts.
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            continue;
        }
        // The time-out applies to each address anew: with the default of 1000 ms, three silent
        // addresses take about three seconds.
        if (!connect_within(fd, *address, connect_timeout)) {
            ::close(fd);
            continue;
        }
        set_send_timeout(fd, kSendTimeout);
        // Small messages go out at once rather than waiting to be gathered.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        return TcpSocket(fd);
    }
    return TcpSocket();
}

bool TcpSocket::send_all(std::span<const uint8_t> bytes) noexcept {
    size_t sent = 0;
    while (is_open() && sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from what was accepted.
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
        const ssize_t result = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            // Also reached when the send time-out expires. Part of the data may have gone out by
            // then, so sending the same bytes again could repeat them.
            return false;
        }
        sent += static_cast<size_t>(result);
    }
    return is_open();
}

bool TcpSocket::receive_exact(std::span<uint8_t> field, std::chrono::milliseconds timeout) noexcept {
    // One fixed deadline for the field: a peer that sends a byte now and then does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    size_t received = 0;
    while (is_open() && received < field.size()) {
        if (!wait_readable(fd_, deadline - std::chrono::steady_clock::now())) {
            // Bytes already received have left the stream and stay in the field; a new call would
            // not start at the field's beginning.
            return false;  // the time-out of the whole field has run out
        }
        const ssize_t result = ::recv(fd_, field.data() + received, field.size() - received, 0);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;  // closed by the peer, or failed
        }
        received += static_cast<size_t>(result);
    }
    return is_open();
}

std::optional<size_t> TcpSocket::receive_available(std::span<uint8_t> buffer) noexcept {
    if (!is_open()) {
        return std::nullopt;
    }
    // A recv of zero bytes would return 0, which below counts as the peer's close.
    if (buffer.empty()) {
        return 0;
    }
    for (;;) {
        const ssize_t result = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (result > 0) {
            return static_cast<size_t>(result);
        }
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return 0;
        }
        return std::nullopt;  // closed by the peer, or failed
    }
}

}  // namespace platform
