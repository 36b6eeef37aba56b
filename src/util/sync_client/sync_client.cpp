#include "util/sync_client/sync_client.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

bool SyncClient::connect(const std::string& host, uint16_t port) {
    socket_ = platform::TcpSocket::connect(host, port);
    if (!socket_.is_open()) {
        return false;
    }
    const auto* greeting = reinterpret_cast<const uint8_t*>(sync_protocol::kClientGreeting.data());
    std::array<uint8_t, sync_protocol::kEditorGreeting.size()> answer{};
    if (!send({greeting, sync_protocol::kClientGreeting.size()}) || !receive(answer) ||
        std::memcmp(answer.data(), sync_protocol::kEditorGreeting.data(), answer.size()) != 0) {
        socket_.close();
        return false;
    }
    return true;
}

bool SyncClient::send(std::span<const uint8_t> bytes) {
    if (!socket_.send_all(bytes)) {
        socket_.close();
        return false;
    }
    return true;
}

bool SyncClient::receive(std::span<uint8_t> field) {
    if (!socket_.receive_exact(field)) {
        socket_.close();
        return false;
    }
    return true;
}

bool SyncClient::receive_u32(uint32_t& value) {
    std::array<uint8_t, 4> field{};
    if (!receive(field)) {
        return false;
    }
    value = sync_protocol::get_u32(field);
    return true;
}

bool SyncClient::send_get_track(std::string_view name) {
    return send(sync_protocol::encode_get_track(name));
}

bool SyncClient::send_set_row(int32_t row) {
    return send(sync_protocol::encode_set_row(row));
}

bool SyncClient::process_commands(SyncCommandHandler& handler) {
    for (;;) {
        const platform::SocketPoll poll = socket_.poll_readable();
        if (poll == platform::SocketPoll::Failed) {
            socket_.close();
            return false;
        }
        if (poll == platform::SocketPoll::Idle) {
            return true;
        }
        std::array<uint8_t, 1> command{};
        if (!receive(command) || !process_command(command[0], handler)) {
            socket_.close();
            return false;
        }
    }
}

bool SyncClient::process_command(uint8_t command, SyncCommandHandler& handler) {
    uint32_t track = 0;
    uint32_t row = 0;
    switch (command) {
        case sync_protocol::kSetKey: {
            uint32_t value = 0;
            std::array<uint8_t, 1> type{};
            if (!receive_u32(track) || !receive_u32(row) || !receive_u32(value) || !receive(type)) {
                return false;
            }
            return handler.on_set_key(track, static_cast<int32_t>(row), std::bit_cast<float>(value), type[0]);
        }
        case sync_protocol::kDeleteKey:
            if (!receive_u32(track) || !receive_u32(row)) {
                return false;
            }
            return handler.on_delete_key(track, static_cast<int32_t>(row));
        case sync_protocol::kSetRow:
            if (!receive_u32(row)) {
                return false;
            }
            handler.on_set_row(static_cast<int32_t>(row));
            return true;
        case sync_protocol::kPause: {
            std::array<uint8_t, 1> flag{};
            if (!receive(flag)) {
                return false;
            }
            handler.on_pause(flag[0] != 0);
            return true;
        }
        case sync_protocol::kSaveTracks: handler.on_save_tracks(); return true;
        default: std::fprintf(stderr, "unknown cmd: %02x\n", static_cast<unsigned>(command)); return false;
    }
}
