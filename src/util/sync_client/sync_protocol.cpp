/*
 * Encodes the client's two commands and gives the length of each editor command, which the
 * receiver needs to find where the next one starts.
 */
#include "util/sync_client/sync_protocol.h"

namespace sync_protocol {

namespace {
uint16_t g_port = kPort;
}  // namespace

void set_port(uint16_t port) noexcept {
    g_port = port;
}

uint16_t port() noexcept {
    return g_port;
}

std::optional<size_t> editor_command_size(uint8_t command) noexcept {
    // kGetTrack goes only from client to editor, so it yields nothing, like an unknown byte.
    switch (command) {
        case kSetKey: return 14;
        case kDeleteKey: return 9;
        case kSetRow: return 5;
        case kPause: return 2;
        case kSaveTracks: return 1;
        default: return std::nullopt;
    }
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        // The cast keeps the low 8 bits of each shift: 0x01020304 is appended as 01 02 03 04.
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

uint32_t get_u32(std::span<const uint8_t, 4> bytes) noexcept {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

std::vector<uint8_t> encode_get_track(std::string_view name) {
    std::vector<uint8_t> out{kGetTrack};
    put_u32(out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

std::vector<uint8_t> encode_set_row(int32_t row) {
    std::vector<uint8_t> out{kSetRow};
    // A negative row travels as two's complement: -1 becomes ff ff ff ff.
    put_u32(out, static_cast<uint32_t>(row));
    return out;
}

}  // namespace sync_protocol
