// The capture writer: the rendered production as numbered AVI files of 24-bit frames and the music's
// 16-bit PCM audio.
//
//   AVIWriter writer;
//   writer.create("Demo.avi", 30.0f);     // Demo.01.avi; false when it cannot be made
//   writer.set_size(1366, 768);
//   writer.set_audio_format(WaveFormat::pcm16(2, 44100));
//   per frame: writer.write_frame(frame); writer.write_audio(samples, sampleFrames);
//   writer.close();
//
// Frames are bottom-up BGR rows, each padded to a multiple of 4 bytes (frame_bytes() in all); audio
// is interleaved signed 16-bit PCM in the stored format. Once the bytes written into a file reach the
// size limit, the next frame starts the next numbered file (Demo.02.avi, ...) with the same video
// format and, when the full file had one, an audio stream. Every operation takes the writer's
// recursive lock, so calls from several threads are safe and the writer's own nested calls are too.
//
// Every second of video the current file's index and headers are brought up to date on disk, so a
// capture that ends without close() (a kill, a power loss) leaves files that play up to at most a
// second before the end. A write that fails (a full disk, a file size limit) makes write_frame() or
// write_audio() return false; close() then still finishes the file with what it could keep, and
// frames_kept() says how many frames the capture's finished files hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/avi/avi_formats.h"

struct AVIWriterState;

class AVIWriter {
public:
    // A file is full once this many bytes of frames and audio went into it.
    static constexpr int64_t kFileSizeLimit = 0x70800000;
    // The compressor code that asks the user for a codec; 0 is uncompressed.
    static constexpr int32_t kAskForCompressor = -1;

    explicit AVIWriter(int64_t fileSizeLimit = kFileSizeLimit);
    ~AVIWriter();
    AVIWriter(const AVIWriter&) = delete;
    AVIWriter& operator=(const AVIWriter&) = delete;

    // Starts a capture: the base name is the file name without its extension, and file 1 is opened
    // (the user is asked for a codec once per capture).
    bool create(const std::string& fileName, float framesPerSecond);
    // The frame size; ignored once the first frame has fixed the video format.
    void set_size(int32_t width, int32_t height);
    // The audio format of every file's audio stream, which the first audio write creates.
    void set_audio_format(const platform::avi::WaveFormat& format);

    bool open();
    // Finishes and releases the current file; nothing when none is open.
    void close();
    bool set_video_format();
    bool add_audio_stream(const platform::avi::WaveFormat& format);

    // Writes one frame of frame_bytes() bytes; false when the frame is too short or was not written.
    bool write_frame(std::span<const uint8_t> frame);
    // Writes sampleFrames interleaved sample frames; false for none, too few samples, or a failed write.
    bool write_audio(std::span<const int16_t> samples, int32_t sampleFrames);

    // Bytes of one frame of this size as write_frame() takes it; 0 for a size that cannot be stored.
    static size_t frame_bytes(int32_t width, int32_t height);
    // "Demo.07.avi" for the base name "Demo" and file number 7.
    static std::string numbered_file_name(const std::string& baseName, int32_t fileIndex);
    // The file name up to 259 characters, without the extension of its last path part.
    static std::string base_name_of(const std::string& fileName);

    int32_t width() const noexcept { return width_; }
    int32_t height() const noexcept { return height_; }
    // The next frame's and the next audio sample frame's number in the current file.
    int32_t frame_index() const noexcept { return frameIndex_; }
    int32_t sample_index() const noexcept { return sampleIndex_; }
    int32_t block_align() const noexcept { return blockAlign_; }
    float frames_per_second() const noexcept { return framesPerSecond_; }
    // The current file's number and name, and whether it is open.
    int32_t file_index() const;
    std::string file_name() const;
    bool is_open() const;
    // Video frames in the files of this capture that were finished (closed) so far.
    int64_t frames_kept() const;

private:
    // Releases the streams and the file, whether or not they were completely opened.
    void release();

    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t frameIndex_ = 0;
    int32_t sampleIndex_ = 0;
    int32_t blockAlign_ = 0;
    float framesPerSecond_ = 0.0f;
    int64_t fileSizeLimit_;
    std::unique_ptr<AVIWriterState> state_;
};
