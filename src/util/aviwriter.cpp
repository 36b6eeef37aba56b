/*
 * Splits a capture into numbered files, with one open at a time. create() resets the capture and
 * opens file 1; set_size() has to come before the first write_frame(), which fixes the video
 * format, while the first write_audio() adds the audio stream. Both writes add to one byte count,
 * but write_frame() alone checks it and moves on to the next file. The class members hold size and
 * positions, and AVIWriterState holds the file, its streams and the codec choice.
 */
#include "util/aviwriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>

#include <fmt/core.h>

#include "platform/avi/avi_file.h"
#include "platform/avi/video_compression.h"
#include "platform/lock/recursive_lock.h"

using platform::avi::AviFile;
using platform::avi::BitmapInfoHeader;
using platform::avi::StreamHeader;
using platform::avi::WaveFormat;

// The stream numbers belong to `file` and go back to -1 when it is released. The codec choice,
// audioFormat and videoFormatSet outlive a file, so the next one is set up alike.
struct AVIWriterState {
    platform::RecursiveLock lock;
    std::unique_ptr<AviFile> file;
    int32_t videoStream = -1;  // frames go here, in the chosen compression
    int32_t audioStream = -1;  // made by the first audio write
    WaveFormat audioFormat;
    std::string baseName;
    int32_t fileIndex = 1;
    int32_t compressor = 0;  // a handler code, 0 for uncompressed or AVIWriter::kAskForCompressor
    int32_t quality = 0;
    int64_t bytesWritten = 0;  // bytes that went into the current file, frames and audio
    int64_t framesKept = 0;    // frames in the finished files of this capture
    bool open = false;
    bool videoFormatSet = false;
};

namespace {

using Guard = std::lock_guard<platform::RecursiveLock>;

constexpr size_t kMaxBaseName = 259;

// The 16-bit range of a frame rectangle side; a larger side is left for the video format to give.
int16_t frame_side(int32_t pixels) {
    // 1366 stays 1366; 40000 does not fit and gives 0.
    return pixels > 0 && pixels <= std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(pixels) : int16_t{0};
}

}  // namespace

AVIWriter::AVIWriter(int64_t fileSizeLimit)
    : fileSizeLimit_(fileSizeLimit), state_(std::make_unique<AVIWriterState>()) {}

AVIWriter::~AVIWriter() { close(); }

size_t AVIWriter::frame_bytes(int32_t width, int32_t height) { return platform::avi::dib_image_size(width, height); }

std::string AVIWriter::numbered_file_name(const std::string& baseName, int32_t fileIndex) {
    return fmt::format("{}.{:02}.avi", baseName, fileIndex);
}

std::string AVIWriter::base_name_of(const std::string& fileName) {
    std::string base = fileName.substr(0, std::min(fileName.find('\0'), kMaxBaseName));
    // Stopping at a separator leaves dots in folder names alone: "clips.v2/Demo" stays whole,
    // "clips.v2/Demo.avi" loses ".avi".
    for (size_t i = base.size(); i-- > 0;) {
        if (base[i] == '/' || base[i] == '\\') {
            break;
        }
        if (base[i] == '.') {
            base.resize(i);
            break;
        }
    }
    return base;
}

int32_t AVIWriter::file_index() const {
    Guard guard(state_->lock);
    return state_->fileIndex;
}

std::string AVIWriter::file_name() const {
    Guard guard(state_->lock);
    return numbered_file_name(state_->baseName, state_->fileIndex);
}

bool AVIWriter::is_open() const {
    Guard guard(state_->lock);
    return state_->open;
}

int64_t AVIWriter::frames_kept() const {
    Guard guard(state_->lock);
    return state_->framesKept;
}

bool AVIWriter::create(const std::string& fileName, float framesPerSecond) {
    Guard guard(state_->lock);
    // Comes before the resets: release() adds the old file's frames to framesKept, which must not
    // count towards the new capture.
    close();
    width_ = 0;
    height_ = 0;
    frameIndex_ = 0;
    sampleIndex_ = 0;
    framesPerSecond_ = framesPerSecond;
    AVIWriterState& state = *state_;
    state.baseName = base_name_of(fileName);
    state.fileIndex = 1;
    state.framesKept = 0;
    state.compressor = kAskForCompressor;
    state.quality = 100;
    state.open = false;
    state.videoFormatSet = false;
    return open();
}

// Opens file number fileIndex with a video stream that has no format yet, so set_video_format()
// must follow before a frame is written. A failure after the file was made releases it again.
bool AVIWriter::open() {
    AVIWriterState& state = *state_;
    state.bytesWritten = 0;
    // The rate is frames per second in units of 1/10000 frame.
    const double rate = static_cast<double>(framesPerSecond_) * 10000.0 + 0.5;
    // The negated range also refuses NaN, and it guards the cast below, which is undefined out of
    // range. 30 fps gives 300000.5, stored as 300000 over a scale of 10000; 0 fps gives 0.5 and
    // fails before a file is made.
    if (!(rate >= 1.0 && rate <= std::numeric_limits<uint32_t>::max())) {
        return false;
    }

    state.file = AviFile::create(numbered_file_name(state.baseName, state.fileIndex));
    if (!state.file) {
        return false;
    }

    // The answer replaces kAskForCompressor, so later files of the capture reuse it without
    // asking.
    if (state.compressor == kAskForCompressor) {
        const platform::avi::VideoCompression proposal{platform::avi::kUncompressedVideo, state.quality};
        const std::optional<platform::avi::VideoCompression> choice = platform::avi::choose_video_compression(proposal);
        if (!choice) {
            release();
            return false;
        }
        state.compressor = static_cast<int32_t>(choice->handler);
        state.quality = choice->quality;
    }
    const platform::avi::FourCC handler =
        state.compressor == 0 ? platform::avi::kUncompressedVideo : static_cast<platform::avi::FourCC>(state.compressor);
    if (!platform::avi::can_compress_with(handler)) {
        release();
        return false;
    }

    StreamHeader header;
    header.type = platform::avi::kVideoStream;
    header.handler = handler;
    header.scale = 10000;
    header.rate = static_cast<uint32_t>(rate);
    // create() zeroes the size before calling open(), so file 1 gets zeros here and in the
    // rectangle; later files get the real size.
    header.suggestedBufferSize = static_cast<uint32_t>(frame_bytes(width_, height_));
    header.frameRight = frame_side(width_);
    header.frameBottom = frame_side(height_);
    header.name = "Video";
    state.videoStream = state.file->add_stream(header);
    if (state.videoStream < 0) {
        release();
        return false;
    }
    state.open = true;
    return true;
}

// open() calls this directly for a half-made file, because close() does nothing while `open` is
// false. Exceptions stop here, since the destructor also comes this way and must not throw.
void AVIWriter::release() {
    AVIWriterState& state = *state_;
    try {
        if (state.file) {
            if (!state.file->finish()) {
                std::fputs("AVIWriter: Exception in cleanup\n", stdout);
            }
            // After a failed write the finished file may hold fewer frames than were written.
            state.framesKept += std::max<int64_t>(state.file->stream_length(state.videoStream), 0);
        }
    } catch (const std::exception&) {
        std::fputs("AVIWriter: Exception in cleanup\n", stdout);
    }
    state.audioStream = -1;
    state.videoStream = -1;
    state.file.reset();
    state.open = false;
}

void AVIWriter::close() {
    Guard guard(state_->lock);
    if (state_->open) {
        release();
    }
}

// Restarts the frame numbers, which count within one file. A size that cannot be stored closes the
// file, so later frames fail too.
bool AVIWriter::set_video_format() {
    Guard guard(state_->lock);
    AVIWriterState& state = *state_;
    if (!state.file) {
        return false;
    }
    const BitmapInfoHeader format = BitmapInfoHeader::bottom_up_24bit(width_, height_);
    if (format.sizeImage == 0 || !state.file->set_format(state.videoStream, format.bytes())) {
        close();
        return false;
    }
    frameIndex_ = 0;
    state.videoFormatSet = true;
    return true;
}

// A refused format closes the whole file, video included, so write_frame() also fails until a file
// is opened again.
bool AVIWriter::add_audio_stream(const WaveFormat& format) {
    Guard guard(state_->lock);
    AVIWriterState& state = *state_;
    if (!state.file) {
        return false;
    }
    // Samples come as signed 16-bit values.
    if (!format.is_consistent_pcm() || format.bitsPerSample != 16) {
        close();
        return false;
    }
    StreamHeader header;
    header.type = platform::avi::kAudioStream;
    header.scale = 1;
    header.rate = format.samplesPerSecond;
    header.suggestedBufferSize = format.avgBytesPerSecond;
    header.sampleSize = format.blockAlign;
    header.name = "Audio";
    const int32_t stream = state.file->add_stream(header);
    if (stream < 0 || !state.file->set_format(stream, format.bytes())) {
        close();
        return false;
    }
    state.audioStream = stream;
    sampleIndex_ = 0;
    blockAlign_ = format.blockAlign;
    return true;
}

void AVIWriter::set_size(int32_t width, int32_t height) {
    Guard guard(state_->lock);
    if (!state_->videoFormatSet) {
        width_ = width;
        height_ = height;
    }
}

void AVIWriter::set_audio_format(const WaveFormat& format) {
    Guard guard(state_->lock);
    // Read when a stream is made, so a change while one exists takes effect with the next file.
    state_->audioFormat = format;
}

bool AVIWriter::write_frame(std::span<const uint8_t> frame) {
    Guard guard(state_->lock);
    AVIWriterState& state = *state_;
    if (frameIndex_ == 0 && !state.videoFormatSet) {
        if (width_ == 0 || height_ == 0 || !set_video_format()) {
            return false;
        }
    }
    const size_t size = frame_bytes(width_, height_);
    if (!state.videoFormatSet || !state.file || frame.size() < size ||
        frameIndex_ == std::numeric_limits<int32_t>::max()) {
        return false;
    }

    // Tested before the write, so a file can pass the limit by its last frame and the audio after
    // it. A 1366 x 768 frame takes 4100 x 768 = 3148800 bytes; if writes count in full and there
    // is no audio, 600 frames pass the default limit of 1887436800, and the frame with index 600
    // goes into the next file.
    if (state.bytesWritten >= fileSizeLimit_) {
        // Read before close(), which resets audioStream to -1.
        const bool hadAudio = state.audioStream >= 0;
        close();
        ++state.fileIndex;
        if (!open() || !set_video_format() || (hadAudio && !add_audio_stream(state.audioFormat))) {
            return false;
        }
    }

    // After the first frame and then after every second of video and its audio, the file on disk is
    // made whole up to here.
    const int32_t framesPerCheckpoint = std::max(1, static_cast<int32_t>(std::lround(framesPerSecond_)));
    // At 30 fps this runs before frames 1, 30, 60 and so on. Below 0.5 fps lround() gives 0, and
    // the max() above prevents a modulo by zero.
    if ((frameIndex_ == 1 || (frameIndex_ > 0 && frameIndex_ % framesPerCheckpoint == 0)) &&
        !state.file->checkpoint()) {
        return false;
    }

    const uint64_t written = state.file->write(state.videoStream, frameIndex_, 1, frame.first(size), true);
    // A frame that failed leaves its place empty, so later frames keep their times.
    ++frameIndex_;
    state.bytesWritten += static_cast<int64_t>(written);
    return written != 0;
}

bool AVIWriter::write_audio(std::span<const int16_t> samples, int32_t sampleFrames) {
    static_assert(std::endian::native == std::endian::little, "samples are stored as they lie in memory");
    Guard guard(state_->lock);
    AVIWriterState& state = *state_;
    if (state.audioStream < 0 && !add_audio_stream(state.audioFormat)) {
        return false;
    }
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(samples.data()), samples.size_bytes());
    // Subtracting from the maximum and dividing the bytes avoid the overflow a sum or product
    // could have. 16-bit stereo has a blockAlign_ of 4, so 1470 sample frames need 5880 bytes, or
    // 2940 values.
    if (sampleFrames <= 0 || sampleFrames > std::numeric_limits<int32_t>::max() - sampleIndex_ ||
        bytes.size() / static_cast<size_t>(blockAlign_) < static_cast<size_t>(sampleFrames)) {
        return false;
    }
    const size_t size = static_cast<size_t>(sampleFrames) * static_cast<size_t>(blockAlign_);
    const uint64_t written = state.file->write(state.audioStream, sampleIndex_, sampleFrames, bytes.first(size), true);
    // Advances after a failed write too, so later audio keeps its time.
    sampleIndex_ += sampleFrames;
    state.bytesWritten += static_cast<int64_t>(written);
    return written != 0;
}
