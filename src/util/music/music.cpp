/*
 * Plays the music, or runs a millisecond clock in its place, and derives seconds, beats and sync
 * rows from that one position. The constructor loads the piece, checks the tempo and connects the
 * sync device; start() then sets the position running, and update() passes the current row to the
 * device once per call. The device steers back through callbacks that find the object by a global
 * pointer. One stream plays while a second decodes the same piece for sample buffers and spectra,
 * and named values are read from the tracks at the current row.
 */
#include "util/music/music.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>

#include "brumsystem.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_stream.h"
#include "platform/clock/clock.h"
#include "util/data/data.h"
#include "util/float_to_int.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"
#include "util/music/notes/note_data.h"
#include "util/music/sync_device.h"

// Set by the constructor and cleared by the destructor; the sync callbacks do nothing while it is
// null.
Music* g_currentMusic = nullptr;

// Cut to 32 bits, so the count wraps after about 49.7 days; callers use differences between two
// counts, not the count itself.
uint32_t music_millisecond_counter() {
    return static_cast<uint32_t>(platform::milliseconds_since_boot());
}

namespace {

constexpr uint32_t kOutputRate = 44100;
// Compared with the upper 16 bits of the layer's version, so the lower 16 bits may differ.
constexpr uint32_t kRequiredLayerVersion = 0x0204;
// The dummy clock's length: longer than any production. A seek never goes further than it on
// either side, so the running clock keeps weeks of room before the end of its 32 bits.
constexpr int64_t kDummyLengthMs = 99999999;
constexpr double kDummyLengthSeconds = kDummyLengthMs * 0.001;

// The dummy clock's position for a time, truncated to milliseconds and kept inside the clock.
int32_t dummy_ms_at(double seconds) noexcept {
    return truncate_clamped(seconds * 1000.0, static_cast<int32_t>(-kDummyLengthMs), static_cast<int32_t>(kDummyLengthMs));
}

// Adds the milliseconds since the last advance to the dummy clock: summed in 64 bits, so a clock
// at the end of its range stays there rather than jumping back.
void advance_dummy_clock(Music& music) {
    const uint32_t now = music_millisecond_counter();
    // The unsigned difference stays right across a wrap of the counter: from 4294967290 to 10 it
    // is 16 ms.
    const int64_t ms = int64_t{music.dummy_ms} + (now - music.dummy_last_count);
    music.dummy_ms = static_cast<int32_t>(std::min<int64_t>(ms, std::numeric_limits<int32_t>::max()));
    music.dummy_last_count = now;
}

// The sync device's callbacks: the editor pauses, moves and asks about the one live Music.
void sync_cb_pause(void* /*data*/, int32_t flag) {
    Music* music = g_currentMusic;
    if (music == nullptr) {
        return;
    }
    // A request for the state the music is already in changes nothing, so a repeated pause does
    // not add time twice.
    if (flag != 0 && !music->paused) {
        if (music->dummy) {
            // Counts the time up to the moment of the pause, since update() leaves the clock alone
            // while paused.
            advance_dummy_clock(*music);
        } else {
            music->play_stream->pause();
        }
        music->paused = true;
    } else if (flag == 0 && music->paused) {
        if (music->dummy) {
            music->dummy_last_count = music_millisecond_counter();  // the paused time is skipped
        } else {
            music->play_stream->play();
        }
        music->paused = false;
    }
}

void sync_cb_set_row(void* /*data*/, int32_t row) {
    Music* music = g_currentMusic;
    if (music == nullptr) {
        return;
    }
    // At 120 BPM and, say, 8 rows per beat, a row lasts 60 / 960 = 0.0625 seconds.
    const double seconds_per_row = 60.0 / (music->rows_per_beat * music->bpm);
    // The inverse of row_time(): with 8 rows per beat and an offset of 2 beats, row 16 lies at
    // second 0, and earlier rows give negative times.
    const double target = (row - music->rows_per_beat * music->beat_offset) * seconds_per_row;
    if (music->dummy) {
        music->dummy_ms = dummy_ms_at(target);
    } else {
        music->play_stream->set_position_bytes(music->play_stream->seconds_to_bytes(target));
    }
}

int32_t sync_cb_is_playing(void* /*data*/) {
    const Music* music = g_currentMusic;
    if (music == nullptr) {
        return 0;
    }
    if (music->dummy) {
        return music->paused ? 0 : 1;
    }
    // Asks the stream rather than the paused flag, so a piece that has run out also reports 0.
    return music->play_stream->activity() == platform::AudioActivity::Playing ? 1 : 0;
}

constexpr SyncCallbacks kSyncCallbacks{sync_cb_pause, sync_cb_set_row, sync_cb_is_playing};

}  // namespace

// The order matters: the tempo is checked before anything divides by it, and rows_per_beat is set
// before the first row is computed. The global pointer is set before the device is created and
// connected.
Music::Music() {
    const SystemConfig& config = *getSystemGlobals().config;
    bpm = config.bpm;
    beat_offset = config.beatOffset;
    avi_capture_ = config.aviCapture;
    sync_host_ = config.syncHostName();

    if (config.musicFile.empty()) {
        LogVerbose("=== Music in dummy mode ===");
    } else {
        LogVerbose("=== Loading music ===");
        // Must come before the load, because load_stream() refuses to run in dummy mode.
        dummy = false;
        const std::string extension = std::filesystem::path(config.musicFile).extension().string();
        // The comparison is case-sensitive: an extension in capitals matches none of these and
        // ends in the fatal exit.
        if (extension == ".mp3" || extension == ".ogg") {
            load_stream(config.musicFile);
        } else if (extension == ".xml") {
            load_xml(config.musicFile);
        } else {
            ExitMsg(__FILE__, __LINE__, "Music format {} not supported", extension);
        }
    }
    check_tempo();

    g_currentMusic = this;
    rows_per_beat = kRowsPerBeat;
    sync_client_ = config.syncClient;

    try {
        sync_device_ = std::make_unique<SyncDevice>(config.trackBase, sync_client_ != 0);
    } catch (const std::bad_alloc&) {
        ExitMsg(__FILE__, __LINE__, "Failed to create sync device!");
    }
    if (sync_client_ == 0) {
        // Player mode: track files come from the data directory or the data pack.
        sync_device_->set_track_file_reader([](const std::string& path) { return DataFile::load(path, "rb", false); });
    }
    // A failed connection is fatal here, whereas update() answers a later loss by trying again.
    if (!sync_device_->connect(sync_host_)) {
        ExitMsg(__FILE__, __LINE__, "Sync tracker failed to connect to host {}:{}", sync_host_, sync_protocol::port());
    }
    LogVerbose("  Music has {} total rows ({} beats).", row_time(), get_beats());
    LogVerbose("  BPM: {}", bpm);
}

// The tracks are saved while the device still exists, and both streams are released before the
// output they were created on. A failed save is only reported, so the shutdown goes on.
Music::~Music() {
    LogVerbose("=== Music exiting cleanly ===");
    if (sync_device_ && !sync_device_->save_tracks()) {
        ShowMessageBox("Failed to save sync tracks!", "Failed to save sync tracks, check your directory structure!");
    }
    sync_device_.reset();
    play_stream.reset();
    decode_stream.reset();
    output_.reset();
    if (g_currentMusic == this) {
        g_currentMusic = nullptr;
    }
}

// The negated comparison also rejects a tempo that is not a number, for which every ordering test
// is false; the second test rejects infinity.
void Music::check_tempo() const {
    // Rows and seeks divide by the tempo: a tempo of 0 or less (or none at all) cannot drive them.
    if (!(bpm > 0.0) || !std::isfinite(bpm)) {
        ExitMsg(__FILE__, __LINE__, "Invalid tempo of {} BPM: the music needs a tempo above 0", bpm);
    }
}

void Music::load_stream(const std::string& path) {
    LogVerbose("=== Loading Stream ===");
    if (dummy) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    if ((platform::audio_layer_version() >> 16) != kRequiredLayerVersion) {
        ExitMsg(__FILE__, __LINE__, "An incorrect version of BASS was loaded");
    }
    // An output that is already open is kept and used again.
    if (!output_) {
        output_ = platform::AudioOutput::open(kOutputRate);
        if (!output_) {
            ExitMsg(__FILE__, __LINE__, "Can't initialize device");
        }
        // A missing device is only logged, since the output object still exists; having no output
        // object at all is fatal.
        if (!output_->device_failure().empty()) {
            LogLine("No audio device could be opened ({}): the music plays silently", output_->device_failure());
        }
    }
    music_bytes_ = DataFile::load(path, "rb", false);

    platform::AudioError error = platform::AudioError::Ok;
    const auto piece = platform::decode_audio(music_bytes_, error);
    // A failed decode skips the creation, so the one check below covers both steps and reports the
    // error of whichever failed.
    if (piece) {
        play_stream = platform::AudioStream::create(*output_, piece, platform::AudioStreamKind::Playing, error);
    }
    if (!play_stream) {
        LogLine("Music {} cannot be played: {}", path, platform::audio_error_text(error));
        ExitMsg(__FILE__, __LINE__, "Failed to create stream chan!");
    }
    // Kept in seconds for get_seconds() and in bytes for get_position(): a latency of 40 ms
    // becomes 0.04 seconds.
    latency_s = output_->latency_ms() * 0.001;
    latency_bytes = static_cast<int32_t>(play_stream->seconds_to_bytes(latency_s));
    LogVerbose("  BASS reports latency: {}ms", output_->latency_ms());

    // A second stream over the same decoded piece has its own position, so reading samples or
    // spectra does not move the one being heard.
    decode_stream = platform::AudioStream::create(*output_, piece, platform::AudioStreamKind::DecodeOnly, error);
    if (!decode_stream) {
        LogLine("Music {} cannot be decoded: {}", path, platform::audio_error_text(error));
        ExitMsg(__FILE__, __LINE__, "Failed to create stream chan_decode!");
    }

    const int64_t length = decode_stream->length_bytes();
    const platform::AudioStreamInfo info = decode_stream->info();
    format = platform::avi::WaveFormat{};
    format.formatTag = platform::avi::WaveFormat::kPcm;
    format.channels = info.channels;
    format.samplesPerSecond = info.rate;
    format.bitsPerSample = info.eight_bit ? 8 : 16;
    // For 16 bits and 2 channels this is 4 bytes per frame, and at 44100 Hz the next line gives
    // 176400 bytes per second.
    format.blockAlign = static_cast<uint16_t>(format.bitsPerSample * format.channels / 8);
    format.avgBytesPerSecond = format.blockAlign * format.samplesPerSecond;
    format.extraSize = 0;
    LogVerbose("    {} bytes", length);
    LogVerbose("  Bass streaming '{}' ({:02}:{:02}), {}kb, {}ch, {}bits, {}hz", path.substr(path.find_last_of('/') + 1),
               static_cast<int64_t>(length_seconds()) / 60, static_cast<int64_t>(length_seconds()) % 60,
               music_bytes_.size() / 1024, format.channels, format.bitsPerSample, format.samplesPerSecond);

    // The code from here on counts 2 bytes per value and treats the data as 16-bit stereo, so
    // other formats are refused.
    if (format.channels != 2 || info.eight_bit) {
        ExitMsg(__FILE__, __LINE__, "Assert failed");
    }
    // Counts single values, not stereo pairs: one second at 44100 Hz is 176400 bytes and 88200
    // values. Both sample buffers take their size from it, so it must be set before they are
    // decoded.
    sample_count = static_cast<uint32_t>(length / 2);

    decode_float_buffer();
    // The 16-bit copy is made for a capture only; the float copy is needed in every run, for
    // copy_current_samples().
    if (avi_capture_) {
        decode_pcm16_buffer();
    }
}

namespace {

// Fills `buffer` from the decode stream: each read is positioned at the first value still
// missing, asks only for the values still missing, and must deliver some. A decode failure or a
// stream that ends early is fatal: the engine never plays silence in place of music.
template <typename Sample, typename Read>
void decode_whole_piece(platform::AudioStream& stream, std::span<Sample> buffer, Read read) {
    size_t delivered = 0;
    while (delivered < buffer.size()) {
        // The position counts 16-bit bytes even when floats are read: after 1000 floats it is
        // 2000, although they fill 4000 bytes of the buffer.
        const auto position = static_cast<int64_t>(delivered) * 2;  // bytes of 16-bit PCM before it
        const platform::AudioError positioned = stream.set_position_bytes(position);
        if (positioned != platform::AudioError::Ok) {
            ExitMsg(__FILE__, __LINE__, "Failed to set BASS position to {} for buffer: {}", delivered * sizeof(Sample),
                    static_cast<int32_t>(positioned));
        }
        size_t count = 0;
        const platform::AudioError error = read(stream, buffer.subspan(delivered), count);
        // A read that succeeds but delivers nothing must also stop here, or the loop would repeat
        // the same position forever.
        if (error != platform::AudioError::Ok || count == 0) {
            ExitMsg(__FILE__, __LINE__, "Failed to decode the music after {} of {} samples: {}", delivered,
                    buffer.size(), platform::audio_error_text(error));
        }
        delivered += count;
        LogVerbose("    read music buffer bytes {}/{}", delivered * sizeof(Sample), buffer.size() * sizeof(Sample));
    }
}

}  // namespace

void Music::decode_float_buffer() {
    samples_float.assign(sample_count, 0.0f);
    decode_whole_piece(*decode_stream, std::span<float>(samples_float),
                       [](platform::AudioStream& stream, std::span<float> out, size_t& count) {
                           return stream.read_float(out, count);
                       });
}

void Music::decode_pcm16_buffer() {
    samples_pcm16.assign(sample_count, 0);
    decode_whole_piece(*decode_stream, std::span<int16_t>(samples_pcm16),
                       [](platform::AudioStream& stream, std::span<int16_t> out, size_t& count) {
                           return stream.read_pcm16(out, count);
                       });
}

// The dummy clock restarts from 0, while a stream plays on from where it stands. A dummy clock
// that is already paused counts as not started and ends in the fatal exit.
void Music::start() {
    bool started = false;
    if (dummy) {
        dummy_ms = 0;
        dummy_last_count = music_millisecond_counter();
        started = !paused;
    } else {
        LogVerbose("  Starting music...");
        play_stream->play();
        started = play_stream->activity() == platform::AudioActivity::Playing;
    }
    if (!started) {
        ExitMsg(__FILE__, __LINE__, "Failed to start the music!");
    }
    paused = false;
    LogVerbose("  Music started.");
}

// The clock moves first, so that the device sees the row of this frame and not of the last one.
void Music::update() {
    if (dummy && !paused) {
        advance_dummy_clock(*this);
    }
    // The floor keeps rows before 0 apart: row -0.5 becomes -1, where plain truncation would give
    // 0.
    const int32_t row = truncate_to_int(std::floor(row_time()));
    if (!sync_device_->update(row, kSyncCallbacks, &play_stream)) {
        // The editor is gone (or never came): try again every frame, at the configured host,
        // without waiting for its greeting, which the next frames take.
        sync_device_->begin_connect(sync_host_);
    }
}

bool Music::is_playing() const {
    // A pause counts as playing, so that a caller does not take it for the end of the piece; the
    // dummy clock has no end here either.
    if (dummy || paused) {
        return true;
    }
    return play_stream->activity() == platform::AudioActivity::Playing;
}

double Music::raw_seconds() const {
    if (dummy) {
        return dummy_ms * 0.001;
    }
    return play_stream->bytes_to_seconds(play_stream->position_bytes());
}

// Subtracts the output latency to give the time being heard: a stream position of 10 seconds with
// 0.04 of latency gives 9.96. Just after the start the result can be below 0.
double Music::get_seconds() const {
    return dummy ? raw_seconds() : raw_seconds() - latency_s;
}

// At 120 BPM with no offset, 30 seconds are 60 beats.
double Music::get_beats() const {
    return get_seconds() * bpm / 60.0 + beat_offset;
}

// Built on raw_seconds(), without the latency, so with a stream the rows run ahead of get_beats()
// by that much. At 120 BPM, 8 rows per beat and no offset, 30 seconds give row 480.
double Music::row_time() const {
    return rows_per_beat * bpm * (raw_seconds() / 60.0) + rows_per_beat * beat_offset;
}

// The unit depends on the mode: milliseconds for the dummy clock, bytes less the latency for a
// stream.
int32_t Music::get_position() const {
    if (dummy) {
        return dummy_ms;
    }
    return static_cast<int32_t>(play_stream->position_bytes() - latency_bytes);
}

void Music::set_seconds(double seconds) {
    seconds = std::max(seconds, 0.0);
    if (dummy) {
        dummy_ms = dummy_ms_at(seconds);
    } else {
        play_stream->set_position_bytes(play_stream->seconds_to_bytes(seconds));
    }
}

// On resuming, the dummy clock takes a fresh count so that the pause is not added; on pausing, it
// first adds the time since the last update.
void Music::toggle_pause() {
    if (dummy) {
        if (paused) {
            dummy_last_count = music_millisecond_counter();
        } else {
            advance_dummy_clock(*this);
        }
    } else if (paused) {
        play_stream->play();
    } else {
        play_stream->pause();
    }
    paused = !paused;
}

void Music::set_volume(float volume) {
    if (!dummy) {
        play_stream->set_volume(volume);
    }
}

double Music::length_seconds() const {
    if (dummy) {
        return kDummyLengthSeconds;
    }
    return decode_stream->bytes_to_seconds(static_cast<uint32_t>(play_stream->length_bytes()));
}

// A negative beat asks for the spectrum at the current play position. Only the first kSpectrumBins
// entries are written, and in dummy mode the buffer keeps what the caller put there.
void Music::get_fft(float beat, std::span<float> buffer) {
    if (buffer.data() == nullptr || buffer.size() < platform::kSpectrumBins) {
        ExitMsg(__FILE__, __LINE__, "Invalid buffer");
    }
    if (dummy) {
        return;
    }
    const std::span<float, platform::kSpectrumBins> magnitudes(buffer.data(), platform::kSpectrumBins);
    int64_t position = 0;
    if (beat < 0.0f) {
        position = play_stream->position_bytes();
    } else {
        // Beat 60 at 120 BPM with no offset lies at second 30; beats before the start of the piece
        // are clamped to 0.
        const double seconds = std::max((beat - beat_offset) / bpm, 0.0) * 60.0;
        position = play_stream->seconds_to_bytes(seconds);
    }
    // Moving the decode stream is harmless to the sample buffers, which were filled completely
    // during loading.
    if (decode_stream->set_position_bytes(position) != platform::AudioError::Ok) {
        std::fill(magnitudes.begin(), magnitudes.end(), 0.0f);  // past the end: nothing sounds
        return;
    }
    decode_stream->read_spectrum(magnitudes);
}

void Music::copy_current_samples(std::span<float> destination) const {
    if (destination.data() == nullptr) {
        ExitMsg(__FILE__, __LINE__, "Invalid buffer");
    }
    if (dummy) {
        return;
    }
    // Two bytes of stream position make one value: byte 4000 is index 2000.
    const auto first = static_cast<size_t>(std::max<int64_t>(play_stream->position_bytes() / 2, 0));
    // Past the end nothing is available, which also avoids an unsigned subtraction below 0; the
    // rest of the destination is then filled with silence.
    const size_t available = first < samples_float.size() ? samples_float.size() - first : 0;
    const size_t copied = std::min(available, destination.size());
    std::copy_n(samples_float.begin() + static_cast<ptrdiff_t>(first), copied, destination.begin());
    std::fill(destination.begin() + static_cast<ptrdiff_t>(copied), destination.end(), 0.0f);
}

// Throws for a name that was not opened, so open_track() must come first. The reference points
// into the list that open_track() appends to, so do not hold it across another opening.
const SyncValue& Music::find_value(std::string_view name) const {
    for (const SyncValue& value : sync_values_) {
        if (value.name == name) {
            return value;
        }
    }
    throw std::runtime_error("Can't find sync value for " + std::string(name));
}

void Music::open_track(const std::string& name, float default_value, bool open_in_device) {
    for (const SyncValue& value : sync_values_) {
        if (value.name == name) {
            return;  // the first opening wins
        }
    }
    SyncValue value{nullptr, name, default_value};
    // Without the device the track stays null, and readers of this value then get the default.
    if (open_in_device) {
        value.track = sync_device_->get_track(name, default_value);
        if (value.track == nullptr) {
            ExitMsg(__FILE__, __LINE__, "Failed to open track {}!", name);
        }
    }
    sync_values_.push_back(std::move(value));
}

float Music::get_value(std::string_view name) const {
    const SyncValue& value = find_value(name);
    if (value.track == nullptr) {
        return value.default_value;
    }
    // Samples the track at the current row shifted by kValueRowLead, so the value belongs to a
    // slightly different row than the one row_time() returns.
    return value.track->get_value(row_time() + kValueRowLead);
}

Music::ValueRange Music::value_range(std::string_view name) const {
    const std::vector<ValueRange> spans = value_spans(name);
    // front() is valid because value_spans() returns at least one span on each of its paths.
    ValueRange range = spans.front();
    for (const ValueRange& span : spans) {
        range.low = std::min(range.low, span.low);
        range.high = std::max(range.high, span.high);
    }
    return range;
}

std::vector<Music::ValueRange> Music::value_spans(std::string_view name) const {
    const SyncValue& value = find_value(name);
    if (value.track == nullptr) {
        return {{value.default_value, value.default_value}};
    }
    const std::vector<SyncKey> keys = value.track->keys();
    if (keys.empty()) {
        return {{}};
    }
    std::vector<ValueRange> spans;
    // Adds a span per key: a linear key of 1 followed by a step key of 3 gives 1 to 3, then 3 to
    // 3. A step key and the last key hold their own value, so their span is a single point.
    for (size_t k = 0; k < keys.size(); ++k) {
        const SyncKey& key = keys[k];
        spans.push_back({key.value, key.value});
        if (key.type < SyncKey::kStep || key.type > SyncKey::kRamp) {
            spans.push_back({});  // such a key gives 0 after it
        } else if (key.type != SyncKey::kStep && k + 1 < keys.size()) {
            const float next = keys[k + 1].value;
            spans.back() = {std::min(key.value, next), std::max(key.value, next)};
        }
    }
    return spans;
}

int32_t Music::get_int(std::string_view name) const {
    return truncate_to_int(get_value(name));
}

glm::vec3 Music::get_vec3(const std::string& a, const std::string& b, const std::string& c) const {
    // Each component is looked up separately, so one unknown name among the three makes the whole
    // call throw.
    const float z = get_value(c);
    const float y = get_value(b);
    const float x = get_value(a);
    return glm::vec3(x, y, z);
}

glm::vec3 Music::get_vec3_prefixed(const std::string& prefix, const std::string& a, const std::string& b,
                                   const std::string& c) const {
    // The names are joined without a separator, so the prefix must bring its own: "cam:" and "x"
    // make "cam:x".
    return get_vec3(prefix + a, prefix + b, prefix + c);
}
