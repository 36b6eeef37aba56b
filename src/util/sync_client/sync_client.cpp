/*
 * Runs the client's end of the editor connection over one TCP socket. In process_commands, bytes
 * go from the socket into inbox_, are cut into whole commands by their first byte, and reach the
 * handler through carry_out. greeting_pending_ decides whether the next bytes are read as the
 * greeting or as commands, and incomplete_since_ times whichever of the two is still partial.
 * Failures end in fail(), which drops the socket, the buffered bytes and both of these states
 * together, so the next connection starts with an empty inbox.
 */
#include "util/sync_client/sync_client.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

uint32_t u32_at(std::span<const uint8_t> bytes, size_t offset) noexcept {
    return sync_protocol::get_u32(bytes.subspan(offset).first<4>());
}

}  // namespace

bool SyncClient::connect(const std::string& host, uint16_t port) {
    if (!begin_connect(host, port)) {
        return false;
    }
    // Reading exactly the greeting's 12 bytes leaves a command sent right behind it in the socket
    // for process_commands.
    std::array<uint8_t, sync_protocol::kEditorGreeting.size()> answer{};
    if (!socket_.receive_exact(answer, kCommandTimeout) ||
        std::memcmp(answer.data(), sync_protocol::kEditorGreeting.data(), answer.size()) != 0) {
        return fail();
    }
    // begin_connect() left the greeting pending and its timer running; without these two resets
    // process_commands would wait for a second greeting.
    greeting_pending_ = false;
    incomplete_since_.reset();
    return true;
}

bool SyncClient::begin_connect(const std::string& host, uint16_t port) {
    disconnect();
    socket_ = platform::TcpSocket::connect(host, port);
    if (!socket_.is_open()) {
        return false;
    }
    const auto* greeting = reinterpret_cast<const uint8_t*>(sync_protocol::kClientGreeting.data());
    if (!send({greeting, sync_protocol::kClientGreeting.size()})) {
        return false;
    }
    greeting_pending_ = true;
    incomplete_since_ = now_();  // the answer has the time-out of a command
    return true;
}

void SyncClient::disconnect() noexcept {
    socket_.close();
    inbox_.clear();
    incomplete_since_.reset();
    greeting_pending_ = false;
}

bool SyncClient::fail() noexcept {
    disconnect();
    return false;
}

bool SyncClient::send(std::span<const uint8_t> bytes) {
    // fail() runs only when send_all reports false, and its own result is false, so the caller
    // sees one answer for both.
    return socket_.send_all(bytes) || fail();
}

bool SyncClient::send_get_track(std::string_view name) {
    return send(sync_protocol::encode_get_track(name));
}

bool SyncClient::send_set_row(int32_t row) {
    return send(sync_protocol::encode_set_row(row));
}

bool SyncClient::process_commands(SyncCommandHandler& handler) {
    if (!socket_.is_open()) {
        return false;
    }
    // A command seen in part in an earlier frame has its time-out from then, however it is split.
    const Clock::time_point now = now_();
    // The comparison is strict and comes before any read: at exactly 5000 ms the connection lives
    // on, at 5001 ms it ends.
    if (incomplete_since_ && now - *incomplete_since_ > kCommandTimeout) {
        return fail();
    }
    if (greeting_pending_) {
        if (!take_greeting(handler)) {
            return fail();
        }
        // take_greeting returns true for a partial greeting as well as a whole one, so the flag is
        // what tells them apart.
        if (greeting_pending_) {
            return true;  // the rest of the greeting in a later frame
        }
    }
    size_t done = 0;
    for (;;) {
        // Commands left by the last call's limit go first. Below the limit, at most 13 bytes stay
        // behind, since the longest command has 14, and the read has nearly the whole inbox to
        // fill.
        if (!carry_out_commands(handler, done)) {
            return fail();
        }
        if (done == kMaxCommandsPerFrame || inbox_.size() == kInboxCapacity) {
            return true;  // the rest waits for the next frame
        }
        const size_t held = inbox_.size();
        inbox_.resize(kInboxCapacity);
        const std::optional<size_t> received = socket_.receive_available(std::span(inbox_).subspan(held));
        // Cuts the buffer back to real data: 5 bytes held and 20 received leave 25. A failed read
        // counts as 0.
        inbox_.resize(held + received.value_or(0));
        if (!received) {
            return fail();
        }
        if (*received == 0) {
            break;
        }
    }
    // A timer already running is kept, so bytes that trickle in do not extend the time-out.
    if (!inbox_.empty() && !incomplete_since_) {
        incomplete_since_ = now;  // a command that has arrived in part
    }
    return true;
}

bool SyncClient::take_greeting(SyncCommandHandler& handler) {
    constexpr std::string_view expected = sync_protocol::kEditorGreeting;
    // Only the greeting's own bytes are read here: what follows it is a command.
    const size_t held = inbox_.size();
    inbox_.resize(expected.size());
    const std::optional<size_t> received = socket_.receive_available(std::span(inbox_).subspan(held));
    inbox_.resize(held + received.value_or(0));
    // Only the part that has arrived is compared: "hel" passes and waits for more, "hex" fails at
    // once.
    if (!received || (!inbox_.empty() && std::memcmp(inbox_.data(), expected.data(), inbox_.size()) != 0)) {
        return false;
    }
    if (inbox_.size() < expected.size()) {
        return true;
    }
    inbox_.clear();
    greeting_pending_ = false;
    incomplete_since_.reset();
    // The state is settled before this call, so connected() is already true inside on_connected.
    return handler.on_connected();
}

bool SyncClient::carry_out_commands(SyncCommandHandler& handler, size_t& done) {
    size_t offset = 0;
    bool ok = true;
    while (done < kMaxCommandsPerFrame && offset < inbox_.size()) {
        const uint8_t command = inbox_[offset];
        const std::optional<size_t> size = sync_protocol::editor_command_size(command);
        if (!size) {
            std::fprintf(stderr, "unknown cmd: %02x\n", static_cast<unsigned>(command));
            ok = false;
            break;
        }
        if (inbox_.size() - offset < *size) {
            break;  // not whole yet
        }
        // The command at the front is whole, so its timer must not carry over to a partial command
        // behind it.
        incomplete_since_.reset();
        ++done;
        const std::span<const uint8_t> bytes(inbox_.data() + offset, *size);
        offset += *size;
        if (!carry_out(bytes, handler)) {
            ok = false;
            break;
        }
    }
    // One erase after the loop moves the remainder to the front once, and keeps the spans into
    // inbox_ valid while commands are carried out.
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<ptrdiff_t>(offset));
    return ok;
}

bool SyncClient::carry_out(std::span<const uint8_t> command, SyncCommandHandler& handler) {
    switch (command[0]) {
        case sync_protocol::kSetKey:
            // The caller has checked the size, so the fixed offsets fit: 1 + 4 + 4 + 4 puts the
            // type at 13. The value's bits are reinterpreted, not converted: 0x3f800000 is 1.0.
            return handler.on_set_key(u32_at(command, 1), static_cast<int32_t>(u32_at(command, 5)),
                                      std::bit_cast<float>(u32_at(command, 9)), command[13]);
        case sync_protocol::kDeleteKey:
            return handler.on_delete_key(u32_at(command, 1), static_cast<int32_t>(u32_at(command, 5)));
        case sync_protocol::kSetRow: handler.on_set_row(static_cast<int32_t>(u32_at(command, 1))); return true;
        case sync_protocol::kPause: handler.on_pause(command[1] != 0); return true;
        // Only kSaveTracks gets here, because editor_command_size has already turned unknown bytes
        // away.
        default: handler.on_save_tracks(); return true;
    }
}
