/*
 * Writes an AVI file with its sample chunks first and its headers last, into a fixed space kept
 * free at the front. A stream is added, given its format and then written; each chunk goes to end_
 * and gets an entry in index_. checkpoint() and finish() place the index at end_ and then rebuild
 * the headers from memory, so chunks written after a checkpoint simply overwrite its index.
 * extent_ remembers how far bytes have really reached the file, which finish() uses to save what
 * it can when the disk refuses more.
 */
#include "platform/avi/avi_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <limits>

#include "platform/avi/le_bytes.h"

namespace platform::avi {

namespace {

// A chunk header is a four-character code and a 32-bit size; a list header adds a second code for
// the kind of list.
constexpr uint32_t kChunkHeader = 8;
constexpr uint32_t kListHeader = 12;
constexpr uint32_t kMainHeaderSize = 56;
constexpr uint32_t kStreamHeaderSize = 56;
constexpr uint32_t kIndexEntrySize = 16;
constexpr uint32_t kKeyFrameFlag = 0x10;      // AVIIF_KEYFRAME
constexpr uint32_t kHasIndexFlag = 0x10;      // AVIF_HASINDEX
constexpr uint32_t kInterleavedFlag = 0x100;  // AVIF_ISINTERLEAVED
// The "movi" list header sits right before the first sample chunk.
constexpr uint64_t kMoviListStart = AviFile::kHeaderSpace - kListHeader;
// Index offsets count from the "movi" code, not from the start of the file. The code lies 4 bytes
// before the header space ends, so the first chunk has offset 4.
constexpr uint64_t kMoviCodeOffset = kMoviListStart + 8;

// RIFF chunks start at even offsets, so odd data is followed by one pad byte: 5 becomes 6, and 4
// stays 4.
uint64_t padded(uint64_t size) noexcept { return size + (size & 1); }

// The space a chunk takes in the file; 5 data bytes take 14. The size field itself holds the
// unpadded 5.
uint64_t chunk_size(uint64_t dataSize) noexcept { return kChunkHeader + padded(dataSize); }

// "00db", "01wb": the stream number in two decimal digits and the kind of data.
FourCC chunk_id_for(size_t number, const StreamHeader& header) noexcept {
    // Stream 7 gives "07wb" for audio, "07db" for uncompressed video and "07dc" otherwise. Two
    // digits are unique only below 100, which is why add_stream() stops there.
    const char tens = static_cast<char>('0' + number / 10 % 10);
    const char ones = static_cast<char>('0' + number % 10);
    const char code[5] = {tens, ones, header.type == kAudioStream ? 'w' : 'd',
                          header.type == kAudioStream ? 'b' : (header.handler == kUncompressedVideo ? 'b' : 'c'),
                          '\0'};
    return make_fourcc(code);
}

// Builds the headers and the index in memory. Chunks nest by keeping the position that begin()
// returns, and an inner chunk must be ended before the one around it, since end() measures up to
// the current end of the bytes.
class ByteSink {
public:
    void fourcc(FourCC code) { u32(code); }
    void u16(uint16_t value) {
        std::array<uint8_t, 2> b{};
        store_u16(b.data(), value);
        bytes_.insert(bytes_.end(), b.begin(), b.end());
    }
    void u32(uint32_t value) {
        std::array<uint8_t, 4> b{};
        store_u32(b.data(), value);
        bytes_.insert(bytes_.end(), b.begin(), b.end());
    }
    void raw(std::span<const uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void pad_to_even() {
        if (bytes_.size() % 2 != 0) {
            bytes_.push_back(0);
        }
    }
    // Starts a chunk or list; end() fills in its size.
    size_t begin(FourCC code) {
        fourcc(code);
        const size_t sizeAt = bytes_.size();
        u32(0);
        return sizeAt;
    }
    void end(size_t sizeAt) {
        // The 4 leaves out the size field itself. The size is taken before padding, so 3 data
        // bytes are recorded as 3, while an enclosing list counts the pad byte as well.
        store_u32(&bytes_[sizeAt], static_cast<uint32_t>(bytes_.size() - sizeAt - 4));
        pad_to_even();
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<AviFile> AviFile::create(const std::string& path, uint64_t maxFileSize) {
    // An existing file at the path is emptied at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<AviFile>(CreateKey{}, fd, std::min(maxFileSize, kMaxFileSize));
}

AviFile::AviFile(CreateKey /*key*/, int fd, uint64_t maxFileSize) : fd_(fd), maxFileSize_(maxFileSize) {}

// The result of finish() is lost here, so a caller who needs to know whether the file is complete
// calls finish() first; the second call then does nothing.
AviFile::~AviFile() { finish(); }

// Must agree byte for byte with what header_bytes() writes before the JUNK chunk. The fixed part
// is 12 + 12 + 64 = 88 bytes; a nameless stream with a 40-byte format adds 12 + 64 + 48 = 124.
uint64_t AviFile::header_size(const std::vector<Stream>& streams) noexcept {
    uint64_t size = kListHeader + kListHeader + chunk_size(kMainHeaderSize);  // RIFF, hdrl, avih
    for (const Stream& stream : streams) {
        size += kListHeader + chunk_size(kStreamHeaderSize) + chunk_size(stream.format.size());
        if (!stream.header.name.empty()) {
            // The name is stored with its terminating zero, hence the extra byte.
            size += chunk_size(stream.header.name.size() + 1);
        }
    }
    return size;
}

namespace {
// The header lists, a JUNK chunk of at least its own header and the "movi" list header fill the
// header space exactly.
bool fits_header_space(uint64_t headerSize) noexcept {
    return headerSize + kChunkHeader <= kMoviListStart;
}
}  // namespace

int32_t AviFile::add_stream(const StreamHeader& header) {
    // The header divides by the scale, and audio gaps are filled by sample size, so zeros are
    // refused here rather than checked later.
    if (finished_ || header.scale == 0 || header.rate == 0 ||
        (header.type == kAudioStream && header.sampleSize == 0) || streams_.size() >= 100) {
        return -1;
    }
    // The change is made on a copy, so a stream that does not fit the header space leaves the list
    // untouched. Its format is still empty at this point, which is why set_format() measures
    // again.
    std::vector<Stream> candidate = streams_;
    candidate.push_back(Stream{header, {}, 0, 0, chunk_id_for(streams_.size(), header)});
    if (!fits_header_space(header_size(candidate))) {
        return -1;
    }
    streams_ = std::move(candidate);
    return static_cast<int32_t>(streams_.size() - 1);
}

bool AviFile::set_format(int32_t number, std::span<const uint8_t> format) {
    if (finished_ || number < 0 || number >= stream_count() || format.empty()) {
        return false;
    }
    std::vector<Stream> candidate = streams_;
    Stream& stream = candidate[static_cast<size_t>(number)];
    // A format can be set once, and only before the stream has samples.
    if (!stream.format.empty() || stream.length != 0) {
        return false;
    }
    stream.format.assign(format.begin(), format.end());
    if (!fits_header_space(header_size(candidate))) {
        return false;
    }
    StreamHeader& header = stream.header;
    // The frame rectangle is taken from the bitmap header only when the caller gave none, and only
    // for video.
    const bool emptyFrame = header.frameRight <= header.frameLeft || header.frameBottom <= header.frameTop;
    if (header.type == kVideoStream && format.size() >= BitmapInfoHeader::kSize && emptyFrame) {
        std::array<uint8_t, BitmapInfoHeader::kSize> raw{};
        std::copy_n(format.begin(), raw.size(), raw.begin());
        const BitmapInfoHeader bitmap = BitmapInfoHeader::from_bytes(raw);
        const int64_t width = bitmap.width;
        // A negative height marks a top-down bitmap. Widening before std::abs keeps the most
        // negative 32-bit value from overflowing.
        const int64_t height = std::abs(static_cast<int64_t>(bitmap.height));
        constexpr int64_t kMaxSide = std::numeric_limits<int16_t>::max();
        // The rectangle's fields are 16-bit; a bitmap with a larger side leaves it empty instead
        // of storing a truncated number.
        if (width > 0 && width <= kMaxSide && height > 0 && height <= kMaxSide) {
            header.frameLeft = 0;
            header.frameTop = 0;
            header.frameRight = static_cast<int16_t>(width);
            header.frameBottom = static_cast<int16_t>(height);
        }
        if (header.suggestedBufferSize == 0) {
            header.suggestedBufferSize = bitmap.sizeImage;
        }
    }
    streams_ = std::move(candidate);
    return true;
}

bool AviFile::fits_file(uint64_t extraBytes, uint64_t extraEntries) const noexcept {
    // Room for the whole index is counted with each write, so a file that stays within its limit
    // can still be finished. With 10 entries and 1 more, the index needs 8 + 11 x 16 = 184 bytes.
    const uint64_t indexBytes = kChunkHeader + (index_.size() + extraEntries) * kIndexEntrySize;
    // The first comparison keeps the sum in the second from wrapping around.
    return extraBytes <= maxFileSize_ && end_ + extraBytes + indexBytes <= maxFileSize_;
}

bool AviFile::write_at(uint64_t offset, const uint8_t* data, size_t size) {
    while (size > 0) {
        // pwrite may store only part of the data, so the loop goes on from where it stopped; an
        // interrupted call is simply repeated.
        const ssize_t done = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
        offset += static_cast<uint64_t>(done);
        // Updated after each partial write, so it is right even when a later part fails.
        extent_ = std::max(extent_, offset);
    }
    return true;
}

// Appends one chunk made of the data followed by zeroBytes zeros. The index, end_ and the largest
// size change only after all bytes are written, so a failure leaves them as they were. The caller
// checks the size with fits_file() beforehand.
bool AviFile::append_chunk(Stream& stream, std::span<const uint8_t> data, uint64_t zeroBytes, uint32_t flags) {
    const uint64_t dataSize = data.size() + zeroBytes;
    std::array<uint8_t, kChunkHeader> header{};
    store_u32(&header[0], stream.chunkId);
    store_u32(&header[4], static_cast<uint32_t>(dataSize));
    uint64_t at = end_;
    if (!write_at(at, header.data(), header.size()) || !write_at(at + kChunkHeader, data.data(), data.size())) {
        return false;
    }
    at += kChunkHeader + data.size();
    static constexpr std::array<uint8_t, 65536> kZeros{};
    // The pad byte is written together with the zeros: 3 data bytes and no zeros leave 1 byte to
    // write.
    for (uint64_t left = zeroBytes + (dataSize & 1); left > 0;) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, kZeros.size()));
        if (!write_at(at, kZeros.data(), piece)) {
            return false;
        }
        at += piece;
        left -= piece;
    }
    // end_ still points to the start of this chunk here, so the entry has to be made before end_
    // moves on.
    index_.push_back(IndexEntry{stream.chunkId, flags, static_cast<uint32_t>(end_ - kMoviCodeOffset),
                                static_cast<uint32_t>(dataSize)});
    end_ = at;
    stream.largestChunk = std::max(stream.largestChunk, static_cast<uint32_t>(dataSize));
    return true;
}

// Returns the bytes added to the file, gap filling included, or 0 when nothing was accepted.
uint64_t AviFile::write(int32_t number, int64_t start, int32_t samples, std::span<const uint8_t> data, bool keyFrame) {
    if (finished_ || number < 0 || number >= stream_count() || samples <= 0) {
        return 0;
    }
    Stream& stream = streams_[static_cast<size_t>(number)];
    const uint64_t sampleSize = stream.header.sampleSize;
    // A sample size of 0 means that each sample is a chunk of its own with any length, as for
    // video frames; otherwise a chunk holds a run of equally sized samples.
    const bool perChunk = sampleSize == 0;
    // Samples are only appended: a start before the stream's current length is refused, while a
    // later one leaves a gap to fill.
    if (stream.format.empty() || start < stream.length || (perChunk && samples != 1) ||
        (!perChunk && data.size() != static_cast<uint64_t>(samples) * sampleSize)) {
        return 0;
    }
    const uint64_t gap = static_cast<uint64_t>(start - stream.length);
    // Bounds the gap by division first, so the multiplications below cannot overflow.
    if (gap > maxFileSize_ / (perChunk ? kChunkHeader : sampleSize)) {
        return 0;
    }
    // Empty chunks stand for missing frames; silence fills missing audio.
    const uint64_t gapBytes = perChunk ? gap * kChunkHeader : (gap > 0 ? chunk_size(gap * sampleSize) : 0);
    // With a length of 10 and a start of 13, video gets 3 empty chunks, 24 bytes and 3 entries.
    // For audio with 4-byte samples, a gap of 100 samples becomes one chunk of 408 bytes and 1
    // entry.
    const uint64_t gapEntries = perChunk ? gap : (gap > 0 ? 1 : 0);
    // Gap and data are checked together, so the limit cannot stop a write halfway through its gap.
    if (!fits_file(gapBytes + chunk_size(data.size()), gapEntries + 1)) {
        return 0;
    }
    const uint64_t before = end_;
    const size_t entriesBefore = index_.size();
    bool ok = true;
    for (uint64_t i = 0; ok && perChunk && i < gap; ++i) {
        ok = append_chunk(stream, {}, 0, 0);
    }
    if (ok && !perChunk && gap > 0) {
        ok = append_chunk(stream, {}, gap * sampleSize, kKeyFrameFlag);
    }
    ok = ok && append_chunk(stream, data, 0, keyFrame ? kKeyFrameFlag : 0);
    if (!ok) {
        // What was written past the old end is overwritten by the next chunk or cut by finish().
        end_ = before;
        // Takes back the entries of gap chunks that did succeed, so the index again ends at the
        // old end_. The stream's length has not been changed yet.
        index_.resize(entriesBefore);
        return 0;
    }
    stream.length = start + samples;
    return end_ - before;
}

int64_t AviFile::stream_length(int32_t number) const noexcept {
    if (number < 0 || number >= stream_count()) {
        return -1;
    }
    return streams_[static_cast<size_t>(number)].length;
}

uint64_t AviFile::finished_size() const noexcept {
    // end_ is where the index begins, so this adds its header and 16 bytes for each entry.
    return end_ + kChunkHeader + index_.size() * kIndexEntrySize;
}

std::vector<uint8_t> AviFile::index_bytes() const {
    ByteSink sink;
    const size_t idx1 = sink.begin(make_fourcc("idx1"));
    for (const IndexEntry& entry : index_) {
        sink.fourcc(entry.chunkId);
        sink.u32(entry.flags);
        sink.u32(entry.offset);
        sink.u32(entry.size);
    }
    sink.end(idx1);
    // bytes() returns a reference, so without the move the whole index would be copied.
    return std::move(sink.bytes());
}

std::vector<uint8_t> AviFile::header_bytes() const {
    const Stream* video = nullptr;
    uint32_t largestChunk = 0;
    double bytesPerSecond = 0.0;
    for (const Stream& stream : streams_) {
        // The first video stream supplies the frame time, frame count and picture size of the main
        // header; without one they are 0.
        if (video == nullptr && stream.header.type == kVideoStream) {
            video = &stream;
        }
        largestChunk = std::max(largestChunk, stream.largestChunk);
        const double samplesPerSecond = static_cast<double>(stream.header.rate) / stream.header.scale;
        // Chunks of varying length have no fixed sample size, so the largest chunk stands in and
        // the data rate becomes an upper estimate.
        const uint32_t sampleBytes = stream.header.sampleSize != 0 ? stream.header.sampleSize : stream.largestChunk;
        bytesPerSecond += samplesPerSecond * sampleBytes;
    }

    ByteSink sink;
    // The returned position is dropped because this size covers chunks that are not in the sink;
    // end() would record too little.
    sink.begin(make_fourcc("RIFF"));  // sized from the finished file, below
    sink.fourcc(make_fourcc("AVI "));
    const size_t hdrl = sink.begin(make_fourcc("LIST"));
    sink.fourcc(make_fourcc("hdrl"));

    const size_t avih = sink.begin(make_fourcc("avih"));
    // A scale of 1 and a rate of 25 give 40000 microseconds.
    const double microSecondsPerFrame =
        video != nullptr ? 1e6 * video->header.scale / video->header.rate : 0.0;
    sink.u32(static_cast<uint32_t>(std::lround(microSecondsPerFrame)));
    // Capped because converting a double beyond the 32-bit range is undefined.
    sink.u32(static_cast<uint32_t>(std::min(bytesPerSecond, 4294967295.0)));
    sink.u32(0);  // padding granularity
    sink.u32(kHasIndexFlag | kInterleavedFlag);
    sink.u32(video != nullptr ? static_cast<uint32_t>(video->length) : 0);
    sink.u32(0);  // initial frames
    sink.u32(static_cast<uint32_t>(streams_.size()));
    sink.u32(largestChunk);
    sink.u32(video != nullptr ? static_cast<uint32_t>(video->header.frameRight - video->header.frameLeft) : 0);
    sink.u32(video != nullptr ? static_cast<uint32_t>(video->header.frameBottom - video->header.frameTop) : 0);
    sink.zeros(16);  // reserved
    sink.end(avih);

    for (const Stream& stream : streams_) {
        const StreamHeader& header = stream.header;
        const size_t strl = sink.begin(make_fourcc("LIST"));
        sink.fourcc(make_fourcc("strl"));
        const size_t strh = sink.begin(make_fourcc("strh"));
        sink.fourcc(header.type);
        sink.fourcc(header.handler);
        sink.u32(0);  // flags
        sink.u16(0);  // priority
        sink.u16(0);  // language
        sink.u32(0);  // initial frames
        sink.u32(header.scale);
        sink.u32(header.rate);
        sink.u32(0);  // start
        sink.u32(static_cast<uint32_t>(stream.length));
        // A reader needs a buffer for the largest chunk, so a smaller suggestion is raised to it.
        sink.u32(std::max(header.suggestedBufferSize, stream.largestChunk));
        sink.u32(header.quality);
        sink.u32(header.sampleSize);
        sink.u16(static_cast<uint16_t>(header.frameLeft));
        sink.u16(static_cast<uint16_t>(header.frameTop));
        sink.u16(static_cast<uint16_t>(header.frameRight));
        sink.u16(static_cast<uint16_t>(header.frameBottom));
        sink.end(strh);
        const size_t strf = sink.begin(make_fourcc("strf"));
        sink.raw(stream.format);
        sink.end(strf);
        if (!header.name.empty()) {
            const size_t strn = sink.begin(make_fourcc("strn"));
            sink.raw({reinterpret_cast<const uint8_t*>(header.name.c_str()), header.name.size() + 1});
            sink.end(strn);
        }
        sink.end(strl);
    }
    sink.end(hdrl);

    std::vector<uint8_t>& bytes = sink.bytes();
    const size_t junk = sink.begin(make_fourcc("JUNK"));
    // The size already includes the JUNK header, so the zeros end exactly where the "movi" list
    // starts. fits_header_space() ensured that the subtraction cannot wrap.
    sink.zeros(static_cast<size_t>(kMoviListStart) - bytes.size());
    sink.end(junk);
    sink.fourcc(make_fourcc("LIST"));
    // The list's size begins after its own size field. With no chunks it is 12 - 8 = 4, just the
    // "movi" code.
    sink.u32(static_cast<uint32_t>(end_ - kMoviListStart - 8));
    sink.fourcc(make_fourcc("movi"));
    // Fills in the RIFF size at byte 4, which leaves out the first 8 bytes of the file.
    store_u32(&bytes[4], static_cast<uint32_t>(finished_size() - 8));
    return std::move(bytes);
}

uint64_t AviFile::chunk_end(const IndexEntry& entry) noexcept {
    return kMoviCodeOffset + entry.offset + chunk_size(entry.size);
}

// Shortens the index and rebuilds end_ and the stream lengths from what remains, so the headers
// written next describe only the kept chunks.
void AviFile::keep_chunks(size_t count) {
    index_.resize(std::min(count, index_.size()));
    end_ = index_.empty() ? kHeaderSpace : chunk_end(index_.back());
    for (Stream& stream : streams_) {
        stream.length = 0;
    }
    for (const IndexEntry& entry : index_) {
        for (Stream& stream : streams_) {
            if (stream.chunkId == entry.chunkId) {
                const uint32_t sampleSize = stream.header.sampleSize;
                // Mirrors how write() counts: a 400-byte chunk of 4-byte samples adds 100, and a
                // chunk of a stream without a sample size adds 1, even when it is empty.
                stream.length += sampleSize != 0 ? entry.size / sampleSize : 1;
                break;
            }
        }
    }
}

bool AviFile::write_index_and_headers(bool sync) {
    const std::vector<uint8_t> index = index_bytes();
    // Written at end_ without moving it, so the next chunk may take its place.
    if (!write_at(end_, index.data(), index.size())) {
        return false;
    }
    // Headers that count chunks which never reached the disk would make a file that a power loss
    // cuts unreadable; the index and the chunks go first.
    if (sync && ::fdatasync(fd_) != 0) {
        return false;
    }
    const std::vector<uint8_t> header = header_bytes();
    return write_at(0, header.data(), header.size());
}

bool AviFile::checkpoint() {
    // Syncs the chunks and index before the headers; writing can then go on.
    return !finished_ && write_index_and_headers(true);
}

bool AviFile::finish() {
    if (finished_) {
        return finishResult_;
    }
    // Set before any work, so later calls, the destructor's included, return the stored result and
    // do not touch the closed descriptor.
    finished_ = true;
    // The cut removes bytes that a failed write may have left beyond the index.
    bool ok = write_index_and_headers(false) && ::ftruncate(fd_, static_cast<off_t>(finished_size())) == 0;
    if (!ok) {
        // The disk or the file size limit refused bytes. The chunks whose index fits into the bytes
        // the file already holds are kept: that index and the headers need no new space.
        size_t count = index_.size();
        // Dropping a chunk frees its own bytes and 16 bytes of index. With an extent of 9020,
        // three chunks ending at 9000 need 9000 + 8 + 48 = 9056 and do not fit; two ending at 8000
        // need 8040 and do.
        while (count > 0 && chunk_end(index_[count - 1]) + kChunkHeader + count * kIndexEntrySize > extent_) {
            --count;
        }
        keep_chunks(count);
        // Here the cut comes first, the reverse of the normal path, and the index then lands on
        // bytes the file already has.
        ok = ::ftruncate(fd_, static_cast<off_t>(finished_size())) == 0 && write_index_and_headers(false);
    }
    // close() stands on the left so that it runs even when an earlier step failed.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    finishResult_ = ok;
    return ok;
}

}  // namespace platform::avi
