// The music clock: the engine's one clock, its audio and its named sync values.
//
//   Music music;                            // reads the configuration: music file, BPM, offsets, sync client
//   music.open_track("cameraFoV", 45.0f);   // while the engine is built
//   music.start();
//   // every frame:
//   music.update();                         // before anything reads the time
//   music.get_beats();  music.get_value("cameraFoV");
//
// With a music file (".mp3" or ".ogg", or a music description ".xml") the clock is the position of
// the playing stream; the whole piece is also decoded into samples_float (and samples_pcm16 for AVI
// capture) for the effects that look at samples and spectra. Without one it is a millisecond clock
// (dummy mode) with the same interface. A music description also brings note data: its tempo
// (times the description's multiplier) replaces the configured BPM, and scenes ask the note
// queries how strongly each note of a track sounds at a beat:
//
//   const int32_t pads = music.track_index("Pads");
//   const std::vector<float> levels = music.modulator_values(pads, music.get_beats());
//
// Time formulas:
//
//   get_seconds  = raw seconds - output latency          (dummy: milliseconds x 0.001)
//   get_beats    = get_seconds x bpm / 60 + beat_offset
//   row time     = rows_per_beat x bpm x raw seconds / 60 + rows_per_beat x beat_offset
//
// Sync values are read at the row time plus 0.03 rows, without the latency correction. Failures of
// construction, loading and start are fatal (ExitMsg); a value that was never opened throws
// std::runtime_error("Can't find sync value for " + name). One thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/avi/avi_formats.h"
#include "util/music/notes/note_queries.h"
#include "util/music/sync_value.h"

namespace platform {
class AudioOutput;
class AudioStream;
}  // namespace platform

class Modulator;
class SyncDevice;
class TiXmlElement;
struct NoteData;

class Music {
public:
    static constexpr int32_t kRowsPerBeat = 8;
    // Sync values are read this many rows after the row the clock hands to the sync device.
    static constexpr double kValueRowLead = 0.03;

    Music();
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Loading (steps of construction; load_stream is also the music description's way to its audio).
    void load_stream(const std::string& path);
    void load_xml(const std::string& path);
    // The music description's parts (util/music/notes): note data, modulators and range templates.
    void load_modulator_templates(const std::string& path, Modulator& modulator);
    void load_xml_modulators(const TiXmlElement* element, const std::string& folder);
    void load_midi_notes(const std::string& path);
    void load_als_notes(const std::string& path);
    void decode_float_buffer();
    void decode_pcm16_buffer();

    // Starts playback from the beginning (the dummy clock from 0).
    void start();
    // Once per frame: advances the dummy clock and drives the sync device with the current row.
    void update();
    // True in dummy mode and while paused; otherwise while the playing stream has not ended.
    bool is_playing() const;

    double get_seconds() const;
    double get_beats() const;
    // Milliseconds in dummy mode, else bytes of the playing stream less the latency in bytes.
    int32_t get_position() const;
    // Moves the music to a time (negative times to 0); a time past the end leaves it where it is,
    // except in dummy mode, where it goes to the end of the dummy clock.
    void set_seconds(double seconds);
    void toggle_pause();

    // The names the scene code uses for get_position and set_seconds.
    int32_t raw_position() const { return get_position(); }
    void set_position(double seconds) { set_seconds(seconds); }

    void set_volume(float volume);
    // The piece's length; a day and more in dummy mode.
    double length_seconds() const;
    // The 1024 spectrum magnitudes of 2048 frames at the beat (a negative beat: at the playing
    // position) into the first 1024 entries of the buffer. Dummy mode leaves the buffer alone.
    void get_fft(float beat, std::span<float> buffer);
    // The decoded float samples from the playing position on; values past the end of the music
    // are 0. Dummy mode copies nothing.
    void copy_current_samples(std::span<float> destination) const;

    // The position in seconds without the latency correction, and the row time of the sync tracks.
    double raw_seconds() const;
    double row_time() const;

    // Named sync values. The first opening of a name wins; its track comes from the sync device.
    void open_track(const std::string& name, float default_value, bool open_in_device = true);
    // By a view of the name, so that reading a value never allocates.
    float get_value(std::string_view name) const;
    // The least and the greatest value the named track gives over the piece as its keys stand (0
    // too for a track without keys or with a key whose interpolation gives 0 after it; the default
    // for a value without a track): what the tracks can set, for work prepared before the show.
    struct ValueRange {
        float low = 0.0f;
        float high = 0.0f;
    };
    ValueRange value_range(std::string_view name) const;
    // The same reach in the spans the keys give, in their order: a step key its own value, a key
    // interpolated towards the next the values between the two (and 0 for an interpolation that
    // gives 0 after its key); the default alone for a value without a track, 0 for a track without
    // keys. value_range is their hull.
    std::vector<ValueRange> value_spans(std::string_view name) const;
    int32_t get_int(std::string_view name) const;
    glm::vec3 get_vec3(const std::string& a, const std::string& b, const std::string& c) const;
    glm::vec3 get_vec3_prefixed(const std::string& prefix, const std::string& a, const std::string& b,
                                const std::string& c) const;

    SyncDevice& sync_device() { return *sync_device_; }

    // Note queries over the note data of a music description (util/music/notes/note_queries.h).
    int32_t track_count() const;
    int32_t note_count(int32_t track) const;
    std::vector<uint8_t> track_keys(int32_t track) const;
    std::vector<float> modulator_values(uint32_t track, double time);
    void modulator_values_into(uint32_t track, double time, std::vector<float>& values);
    float modulator_max(uint32_t track, double time);
    int32_t track_index(const std::string& name) const { return NoteQueries::track_index(notes.get(), name); }
    std::string track_name(int32_t track) const { return NoteQueries::track_name(notes.get(), track); }

    // Read directly by the scene manager, the scenes and the effects.
    platform::avi::WaveFormat format;
    std::vector<float> samples_float;     // the whole piece, interleaved, sample_count values
    std::vector<int16_t> samples_pcm16;   // the same as 16-bit values; only with AVI capture
    uint32_t sample_count = 0;            // 16-bit values of the piece over all channels
    bool dummy = true;
    int32_t dummy_ms = 0;
    uint32_t dummy_last_count = 0;        // millisecond counter at the dummy clock's last advance
    std::unique_ptr<NoteData> notes;      // the note data of a music description; empty otherwise
    double bpm = 0.0;
    double beat_offset = 0.0;
    int32_t rows_per_beat = kRowsPerBeat;
    double latency_s = 0.0;
    int32_t latency_bytes = 0;
    bool paused = false;

private:
    // Declared before the streams, so that the streams are always released first.
    std::unique_ptr<platform::AudioOutput> output_;

public:
    std::unique_ptr<platform::AudioStream> play_stream;
    std::unique_ptr<platform::AudioStream> decode_stream;

private:
    void check_tempo() const;
    const SyncValue& find_value(std::string_view name) const;

    bool avi_capture_ = false;
    int32_t sync_client_ = 0;
    std::string sync_host_;
    std::unique_ptr<SyncDevice> sync_device_;
    std::vector<SyncValue> sync_values_;
    std::vector<uint8_t> music_bytes_;  // the music file as loaded
};

// The one live Music (set by its constructor, cleared by its destructor); the sync device's
// callbacks reach the clock through it.
extern Music* g_currentMusic;

// The system's millisecond counter, which the dummy clock counts with (wraps like a 32-bit tick).
uint32_t music_millisecond_counter();
