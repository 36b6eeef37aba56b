// Error codes of the audio layer, and their texts for log lines and fatal messages.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

enum class AudioError : int32_t {
    Ok = 0,
    Memory,        // a buffer could not be allocated, or the decoded piece is too long to address
    Format,        // the bytes are not audio of a format the decoder reads
    Decode,        // the decoder reported an error inside the data
    Position,      // a position past the end of the stream
    Ended,         // no data left to read at the stream's position
    DecodeOnly,    // playback was asked of a decode-only stream
    NotAvailable,  // the operation needs the other kind of stream
    Parameter,     // an argument out of range (empty buffer, non-finite number)
};

std::string_view audio_error_text(AudioError error) noexcept;

}  // namespace platform
