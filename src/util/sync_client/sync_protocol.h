// The sync-tracker editor's wire format: TCP port 1338, a greeting each way, then commands of one
// byte followed by fixed fields. Every 32-bit field is big-endian; a value is the bits of an IEEE
// single, byte-swapped like an integer. There is no length prefix and no padding.
//
//   client -> editor   "hello, synctracker!"           editor -> client   "hello, demo!"
//   2 get track  u32 name length, name bytes           0 set key     u32 track, u32 row, u32 value, u8 type
//   3 set row    u32 row                               1 delete key  u32 track, u32 row
//                                                      3 set row     u32 row
//                                                      4 pause       u8 flag
//                                                      5 save tracks
//
// Track numbers are the positions of the tracks in the order the client asked for them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sync_protocol {

inline constexpr uint16_t kPort = 1338;

// The port the engine connects to: kPort, unless a test runs its own editor elsewhere.
void set_port(uint16_t port) noexcept;
uint16_t port() noexcept;
inline constexpr std::string_view kClientGreeting = "hello, synctracker!";
inline constexpr std::string_view kEditorGreeting = "hello, demo!";

enum Command : uint8_t {
    kSetKey = 0,
    kDeleteKey = 1,
    kGetTrack = 2,
    kSetRow = 3,
    kPause = 4,
    kSaveTracks = 5,
};

// The size of an editor command with its command byte; nothing for a command the editor never sends.
std::optional<size_t> editor_command_size(uint8_t command) noexcept;

void put_u32(std::vector<uint8_t>& out, uint32_t value);
uint32_t get_u32(std::span<const uint8_t, 4> bytes) noexcept;

std::vector<uint8_t> encode_get_track(std::string_view name);
std::vector<uint8_t> encode_set_row(int32_t row);

}  // namespace sync_protocol
