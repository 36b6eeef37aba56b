// A RIFF AVI 1.0 file written stream by stream: the capture file behind the engine's AVI writer.
//
//   auto file = AviFile::create("Demo.01.avi");
//   int32_t video = file->add_stream(header);         // streams may be added at any time
//   file->set_format(video, BitmapInfoHeader::...);   // once, before the stream's first sample
//   file->write(video, 0, 1, frameBytes, true);       // samples go to the end of the file
//   file->checkpoint();                               // now and then: a valid file up to here
//   file->finish();                                   // headers and the idx1 index
//
// Sample data is appended as chunks of the "movi" list while it comes, and the index entries are
// kept in memory; finish() writes the index and then the header list, which has a fixed space at
// the start of the file (streams and formats that would not fit there are refused). Every size
// stays within the 32-bit fields of the format: a write that would take the file past its size
// limit is refused.
//
// A process can end without finishing its file (a kill, a power loss). checkpoint() makes the file
// on disk a complete AVI of everything written so far: the index goes after the last chunk, the
// data is flushed to the disk, and then the headers are rewritten with the counts and sizes of that
// moment. Later chunks overwrite that index; a file cut off after them still starts with headers
// that describe every chunk up to the checkpoint, which players read by walking the chunks.
//
// When a write fails (a full disk, a file size limit), finish() still ends with a valid file: it
// keeps as many chunks as leave room for their index in the space that the file already took on
// disk, so that it needs no byte more than was written.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/avi/avi_formats.h"

namespace platform::avi {

// What the stream header of a stream says before anything is written (the length and buffer size
// are completed by finish()).
struct StreamHeader {
    FourCC type = 0;  // kVideoStream or kAudioStream
    FourCC handler = 0;
    uint32_t scale = 0;  // rate / scale samples per second
    uint32_t rate = 0;
    uint32_t suggestedBufferSize = 0;
    uint32_t quality = 0;
    uint32_t sampleSize = 0;  // bytes per sample (audio); 0: one sample per chunk of any size (video)
    int16_t frameLeft = 0;    // the frame rectangle; an empty one is taken from the video format
    int16_t frameTop = 0;
    int16_t frameRight = 0;
    int16_t frameBottom = 0;
    std::string name;
};

class AviFile {
    struct CreateKey {};

public:
    // The header lists and the JUNK chunk that pads them fill this many bytes; samples follow.
    static constexpr uint32_t kHeaderSpace = 2048;
    // The whole file, index included, stays within the 32-bit RIFF size.
    static constexpr uint64_t kMaxFileSize = 0xFFFFFFFFu;

    // Creates the file (an existing one is emptied). Null when it cannot be created.
    static std::unique_ptr<AviFile> create(const std::string& path, uint64_t maxFileSize = kMaxFileSize);

    // Made only by create(), which owns the open file descriptor.
    AviFile(CreateKey key, int fd, uint64_t maxFileSize);
    AviFile(const AviFile&) = delete;
    AviFile& operator=(const AviFile&) = delete;
    // Finishes the file unless finish() was called.
    ~AviFile();

    // The number of the new stream, or -1 when its header is invalid (zero scale or rate, an audio
    // stream without a sample size) or would not fit the header space.
    int32_t add_stream(const StreamHeader& header);

    // Sets the stream's format once, before its first sample. A video stream with an empty frame
    // rectangle takes the rectangle and the buffer size from a bitmap header.
    bool set_format(int32_t stream, std::span<const uint8_t> format);

    // Writes `samples` samples at sample position `start`: one frame per chunk on a video stream,
    // samples x sample size bytes on an audio stream. A start past the stream's end first fills the
    // gap (empty frames, silence); a start before it is refused. Returns the bytes the file grew by,
    // 0 when nothing was written (the file then stays as it was).
    uint64_t write(int32_t stream, int64_t start, int32_t samples, std::span<const uint8_t> data, bool keyFrame);

    // Writes the index and the headers of everything so far and flushes them to the disk, leaving the
    // file open for more; false when a write failed.
    bool checkpoint();

    // Writes the index and the headers and closes the file; false when no valid file could be made.
    // After a failed write the file may keep fewer chunks than were written: stream_length() then
    // says how many samples it kept. Later calls return the first result and do nothing.
    bool finish();

    int32_t stream_count() const noexcept { return static_cast<int32_t>(streams_.size()); }
    // Samples in the stream so far; -1 for a number that is no stream.
    int64_t stream_length(int32_t stream) const noexcept;
    // The size the file has once finished (samples, index and headers).
    uint64_t finished_size() const noexcept;

private:
    struct Stream {
        StreamHeader header;
        std::vector<uint8_t> format;
        int64_t length = 0;
        uint32_t largestChunk = 0;
        FourCC chunkId = 0;
    };
    struct IndexEntry {
        FourCC chunkId;
        uint32_t flags;
        uint32_t offset;  // from the "movi" code
        uint32_t size;
    };

    // Bytes of the RIFF header and the "hdrl" list for these streams.
    static uint64_t header_size(const std::vector<Stream>& streams) noexcept;
    bool fits_file(uint64_t extraBytes, uint64_t extraEntries) const noexcept;
    bool append_chunk(Stream& stream, std::span<const uint8_t> data, uint64_t zeroBytes, uint32_t flags);
    bool write_at(uint64_t offset, const uint8_t* data, size_t size);
    // Where the chunk of this index entry ends, padding included.
    static uint64_t chunk_end(const IndexEntry& entry) noexcept;
    // Drops the index entries from `count` on and the samples they held.
    void keep_chunks(size_t count);
    // The index at end_ and then the headers; with sync, the index reaches the disk before them.
    bool write_index_and_headers(bool sync);
    std::vector<uint8_t> header_bytes() const;
    std::vector<uint8_t> index_bytes() const;

    int fd_ = -1;
    uint64_t maxFileSize_;
    uint64_t end_ = kHeaderSpace;  // where the next chunk goes
    uint64_t extent_ = 0;          // the file's bytes that were written, whatever failed after them
    std::vector<Stream> streams_;
    std::vector<IndexEntry> index_;
    bool finished_ = false;
    bool finishResult_ = false;
};

}  // namespace platform::avi
