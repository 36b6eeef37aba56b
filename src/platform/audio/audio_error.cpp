/*
 * Maps audio error codes to fixed English texts; the views point at string literals, so they stay
 * valid for the whole run.
 */
#include "platform/audio/audio_error.h"

namespace platform {

std::string_view audio_error_text(AudioError error) noexcept {
    switch (error) {
        case AudioError::Ok: return "no error";
        case AudioError::Memory: return "out of memory or too long";
        case AudioError::Format: return "unsupported or unrecognised audio format";
        case AudioError::Decode: return "the audio data is damaged";
        case AudioError::Position: return "position past the end of the stream";
        case AudioError::Ended: return "the stream has ended";
        case AudioError::DecodeOnly: return "the stream is decode-only";
        case AudioError::NotAvailable: return "not available on this kind of stream";
        case AudioError::Parameter: return "invalid parameter";
    }
    // Reached only by a value outside the enumerators, such as a number cast to AudioError.
    return "unknown audio error";
}

}  // namespace platform
