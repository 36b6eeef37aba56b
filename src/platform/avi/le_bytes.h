// Little-endian stores and loads of the fixed-width fields of capture files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::avi {

inline void store_u16(uint8_t* at, uint16_t value) noexcept {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Shifting the value makes the result independent of the machine's byte order: 0x11223344 is
// stored as 44 33 22 11.
inline void store_u32(uint8_t* at, uint32_t value) noexcept {
    for (size_t i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline uint16_t load_u16(const uint8_t* at) noexcept {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

inline uint32_t load_u32(const uint8_t* at) noexcept {
    // Each byte is widened to unsigned first; as a plain int, a top byte of 0x80 or more would
    // reach the sign bit.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace platform::avi
