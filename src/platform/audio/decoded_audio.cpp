/*
 * Decodes a whole sound file held in memory into one vector of interleaved floats. decode_audio()
 * wraps the bytes in a MemoryReader, whose address libsndfile passes back to the callbacks, checks
 * the header, then reads block by block until no frames come or the size limit is reached. A
 * failure returns null with the cause in the error: Format when the file cannot be opened or its
 * header is unusable, Memory when it is too long or allocation fails, Decode when the library
 * reports an error after reading.
 */
#include "platform/audio/decoded_audio.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

namespace {

// libsndfile reads the bytes through these callbacks, so nothing touches the disk.
struct MemoryReader {
    // Only a view: the caller's bytes must stay in place until decoding ends.
    std::span<const uint8_t> bytes;
    sf_count_t position = 0;
};

MemoryReader& reader_of(void* user) {
    return *static_cast<MemoryReader*>(user);
}

sf_count_t memory_length(void* user) {
    return static_cast<sf_count_t>(reader_of(user).bytes.size());
}

sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
    MemoryReader& reader = reader_of(user);
    const auto size = static_cast<sf_count_t>(reader.bytes.size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR) {
        target = reader.position + offset;
    } else if (whence == SEEK_END) {
        target = size + offset;
    }
    // Seeking exactly to the end is allowed, and a refused seek leaves the position as it was.
    if (target < 0 || target > size) {
        return -1;
    }
    reader.position = target;
    return target;
}

sf_count_t memory_read(void* destination, sf_count_t count, void* user) {
    MemoryReader& reader = reader_of(user);
    const auto size = static_cast<sf_count_t>(reader.bytes.size());
    const sf_count_t available = std::max<sf_count_t>(0, size - reader.position);
    // Limits the copy to what remains, and to nothing for a negative count: at position 90 of 100
    // bytes, a request for 20 copies 10.
    const sf_count_t copied = std::clamp<sf_count_t>(count, 0, available);
    if (copied > 0) {
        std::memcpy(destination, reader.bytes.data() + reader.position, static_cast<size_t>(copied));
        reader.position += copied;
    }
    return copied;
}

// The stream is opened for reading only; this fills the write slot of the callback table and
// accepts no bytes.
sf_count_t memory_write(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memory_tell(void* user) {
    return reader_of(user).position;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const noexcept { sf_close(file); }
};

bool is_eight_bit(int format) noexcept {
    // The mask keeps the sample encoding and drops the container and byte order bits, so the test
    // works for each file type.
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8;
}

constexpr sf_count_t kFramesPerRead = 65536;
constexpr sf_count_t kSamplesPerByteBound = 32;

}  // namespace

std::shared_ptr<const DecodedAudio> decode_audio(std::span<const uint8_t> bytes, AudioError& error) {
    error = AudioError::Ok;
    if (bytes.empty()) {
        error = AudioError::Format;
        return nullptr;
    }
    // The reader and the callback table are declared before the file handle, so they are destroyed
    // after it and are still valid while sf_close runs.
    MemoryReader reader{bytes, 0};
    SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, memory_write, memory_tell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &reader));
    // These checks also make the narrowing casts below exact, as a channel count above 65535 would
    // not fit the field.
    if (!file || info.channels <= 0 || info.channels > UINT16_MAX || info.samplerate <= 0) {
        error = AudioError::Format;
        return nullptr;
    }

    try {
        auto piece = std::make_shared<DecodedAudio>();
        piece->rate = static_cast<uint32_t>(info.samplerate);
        piece->channels = static_cast<uint16_t>(info.channels);
        piece->eight_bit = is_eight_bit(info.format);

        const auto channels = static_cast<sf_count_t>(info.channels);
        // A 16-bit sample takes 2 bytes, and the limit is rounded down to whole frames: 2147483647
        // bytes are 1073741823 samples, or 1073741822 in stereo.
        const sf_count_t max_samples = kMaxDecodedPcm16Bytes / 2 / channels * channels;
        // The header's frame count is an estimate for some formats: it only sizes the first
        // reservation, capped by what the bytes can hold (even the most compressed formats give
        // fewer than 32 samples per byte), so a lying header cannot ask for a huge allocation.
        const auto byte_bound = static_cast<sf_count_t>(bytes.size()) * kSamplesPerByteBound;
        // Clamped in frames before the multiplication, so a huge frame count in the header cannot
        // overflow.
        const sf_count_t hinted = std::clamp<sf_count_t>(info.frames, 0, max_samples / channels) * channels;
        // The extra block is there because the loop enlarges the vector by a full block before it
        // learns that nothing is left; without it the final, empty read could force a
        // reallocation.
        piece->samples.reserve(static_cast<size_t>(std::min(hinted, byte_bound) + kFramesPerRead * channels));

        for (;;) {
            const size_t used = piece->samples.size();
            if (static_cast<sf_count_t>(used) >= max_samples) {
                // One frame more than the limit decides whether the piece is too long.
                piece->samples.resize(used + static_cast<size_t>(channels));
                if (sf_readf_float(file.get(), piece->samples.data() + used, 1) > 0) {
                    error = AudioError::Memory;
                    return nullptr;
                }
                piece->samples.resize(used);
                break;
            }
            // Both max_samples and the used count are multiples of the channel count, so below the
            // limit at least one frame is requested.
            const sf_count_t frames =
                std::min(kFramesPerRead, (max_samples - static_cast<sf_count_t>(used)) / channels);
            piece->samples.resize(used + static_cast<size_t>(frames * channels));
            const sf_count_t read = sf_readf_float(file.get(), piece->samples.data() + used, frames);
            // Trims the block to the frames that arrived; a negative result counts as none.
            piece->samples.resize(used + static_cast<size_t>(std::max<sf_count_t>(read, 0) * channels));
            if (read <= 0) {
                break;
            }
        }
        // A read that yields nothing looks the same at the end of the data and after a failure, so
        // the library's error state tells them apart.
        if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
            error = AudioError::Decode;
            return nullptr;
        }
        return piece;
    } catch (const std::bad_alloc&) {
        error = AudioError::Memory;
        return nullptr;
    }
}

}  // namespace platform
