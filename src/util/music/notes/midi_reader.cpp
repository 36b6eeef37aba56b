/*
 * Parses a MIDI file in one forward pass. MidiReader::read checks the header and then has
 * parse_midi_track take the track chunks in turn, each starting where the previous one ended.
 * Within a chunk, a ByteReader bounded to it hands out the bytes, pulses are summed and converted
 * to beats, and channel events fill the chunk's note track while meta events mostly write data of
 * the whole piece. The first tempo is remembered across chunks, so tempo events in different
 * tracks are held against each other.
 */
#include "util/music/notes/midi_reader.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "util/data/data.h"
#include "util/log/log.h"
#include "util/music/notes/music_load_error.h"

namespace {

// Four bytes of tag, four of length and six of fields; kHeaderSize - 8 is therefore the smallest
// valid header length.
constexpr size_t kHeaderSize = 14;
constexpr uint8_t kMetaStatus = 0xFF;

// A read position inside one range of the file that never reads past the range's end.
class ByteReader {
public:
    // The bounds check uses end and not the size of the span, so end must not lie beyond the
    // bytes.
    ByteReader(std::span<const uint8_t> bytes, size_t begin, size_t end, std::string_view name)
        : bytes_(bytes), position_(begin), end_(end), name_(name) {}

    size_t position() const noexcept { return position_; }
    size_t end() const noexcept { return end_; }
    bool at_end() const noexcept { return position_ >= end_; }

    uint8_t peek() const {
        require(1);
        return bytes_[position_];
    }
    uint8_t byte() {
        require(1);
        return bytes_[position_++];
    }
    // The result is a view into the file's bytes, not a copy, and must not outlive them.
    std::span<const uint8_t> take(size_t count) {
        require(count);
        const std::span<const uint8_t> taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }
    // Meant for counts up to 4, since higher bytes would be shifted out. The bytes 01 E0 give 1 *
    // 256 + 224 = 480.
    uint32_t big_endian(size_t count) {
        uint32_t value = 0;
        for (const uint8_t b : take(count)) {
            value = (value << 8) | b;
        }
        return value;
    }

    // A delta time: up to five bytes of seven bits, most significant first.
    uint64_t delta_time() {
        uint64_t value = 0;
        for (int count = 0; count < 5; ++count) {
            const uint8_t b = byte();
            // The low seven bits carry the value and the top bit says that another byte follows:
            // 81 48 is 1 * 128 + 72 = 200. Five such bytes make 35 bits, which is why the value is
            // 64 bits wide.
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                return value;
            }
        }
        throw_load_error(__FILE__, __LINE__, "Found 4 bytes of delta time without a 0 MSB");
    }

    // The length of a meta event: a variable-length number of up to four bytes.
    uint32_t meta_length() {
        uint32_t value = 0;
        for (int count = 0; count < 4; ++count) {
            const uint8_t b = byte();
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) {
                return value;
            }
        }
        throw_load_error(__FILE__, __LINE__, "MIDI file '{}': meta event length longer than four bytes at offset {}", name_,
                         position_);
    }

private:
    void require(size_t count) const {
        // Comparing the bytes left with count, instead of adding count to the position, cannot
        // overflow for a huge count. The first test keeps the unsigned subtraction from wrapping.
        if (position_ > end_ || end_ - position_ < count) {
            throw_load_error(__FILE__, __LINE__, "MIDI file '{}' is truncated: {} bytes needed at offset {}, {} left",
                             name_, count, position_, position_ > end_ ? 0 : end_ - position_);
        }
    }

    std::span<const uint8_t> bytes_;
    size_t position_;
    size_t end_;
    std::string_view name_;
};

// Holds the state of one file. Because tempo_ stays set after read(), a second file needs a reader
// of its own.
class MidiReader {
public:
    MidiReader(std::span<const uint8_t> bytes, std::string_view name) : bytes_(bytes), name_(name) {}

    std::unique_ptr<NoteData> read();

private:
    size_t parse_midi_track(NoteData& data, size_t position, uint32_t division);
    void read_channel_event(NoteTrack& track, ByteReader& reader, uint8_t status, double time);
    void read_meta_event(NoteData& data, NoteTrack& track, ByteReader& reader, double time);
    void set_tempo(NoteData& data, uint32_t tempo, double time);
    bool read_midi_text(ByteReader& reader, uint32_t length, std::string& target);
    uint8_t data_byte(ByteReader& reader, const char* what);

    std::span<const uint8_t> bytes_;
    std::string_view name_;
    // Empty until a tempo event arrives; later ones must repeat this value.
    std::optional<uint32_t> tempo_;  // microseconds per quarter note of the first set-tempo event
};

std::unique_ptr<NoteData> MidiReader::read() {
    auto data = std::make_unique<NoteData>();
    // For a name without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is
    // logged.
    LogVerbose("  Loading MIDI file '{}'", name_.substr(name_.rfind('/') + 1));

    // The fifth byte is the top byte of the header length, so a header of 16 MiB or more is also
    // reported as an unknown format.
    static constexpr uint8_t kMagic[] = {'M', 'T', 'h', 'd', 0};
    if (bytes_.size() < sizeof kMagic || std::memcmp(bytes_.data(), kMagic, sizeof kMagic) != 0) {
        throw_load_error(__FILE__, __LINE__, "  Unknown header info, MIDI file format not recognized\n");
    }
    // Starts right after the four letters, so the zero byte just compared is read again as part of
    // the length.
    ByteReader header(bytes_, 4, bytes_.size(), name_);
    const uint32_t header_length = header.big_endian(4);
    if (header_length < kHeaderSize - 8) {
        throw_load_error(__FILE__, __LINE__, "MIDI file '{}': header length {} is below 6", name_, header_length);
    }
    const uint32_t format = header.big_endian(2);
    const uint32_t chunk_count = header.big_endian(2);
    const uint32_t division = header.big_endian(2);
    LogVerbose("  MIDI file format {} found", format);
    LogVerbose("  Number of MTrk chunks: {}", chunk_count);
    LogVerbose("  Milliseconds 1/4 delta: {}", division);
    // With the top bit set, the division counts ticks per video frame instead of pulses per
    // quarter note, and pulses / division would not be beats.
    if ((division & 0x8000) != 0) {
        throw_load_error(__FILE__, __LINE__, "Delta time in Negative SMPTE format / ticks per frame not handled yet");
    }
    if (division == 0) {
        throw_load_error(__FILE__, __LINE__, "MIDI file '{}': division 0 is not a number of pulses per quarter note",
                         name_);
    }
    // A longer header holds fields of later versions of the format, which are skipped.
    header.take(header_length - (kHeaderSize - 8));

    size_t position = header.position();
    // The header's count decides how many chunks are read: bytes after the last one are ignored,
    // and a missing chunk fails as a truncated file.
    for (uint32_t chunk = 0; chunk < chunk_count; ++chunk) {
        position = parse_midi_track(*data, position, division);
    }
    data->print_summary();
    return data;
}

// Reads the chunk at the given position and returns the position just after it, where the next
// chunk is expected.
size_t MidiReader::parse_midi_track(NoteData& data, size_t position, uint32_t division) {
    ByteReader chunk_header(bytes_, position, bytes_.size(), name_);
    const std::span<const uint8_t> magic = chunk_header.take(4);
    if (std::memcmp(magic.data(), "MTrk", 4) != 0) {
        throw_load_error(__FILE__, __LINE__, " Could not find track chunk header, unrecognized file format!\n");
    }
    const uint32_t length = chunk_header.big_endian(4);
    const size_t begin = chunk_header.position();
    // The chunk header has been read by now, so begin is at most the file size and the subtraction
    // cannot wrap. Passing this check is what makes end a valid bound for the event reader.
    if (length > bytes_.size() - begin) {
        throw_load_error(__FILE__, __LINE__, "MIDI file '{}' is truncated: track chunk at offset {} holds {} bytes, {} left",
                         name_, position, length, bytes_.size() - begin);
    }
    const size_t end = begin + length;

    // Built locally and moved into the data at the end, if it has notes. The name and controller
    // values of a chunk without notes are dropped, while the tempo, texts and signatures it held
    // are already stored in data.
    NoteTrack track;
    ByteReader reader(bytes_, begin, end, name_);
    uint64_t pulses = 0;
    // Zero is no valid status, so a chunk whose first event lacks a status byte ends in the
    // unknown-event error.
    uint8_t running_status = 0;
    // The loop runs to the chunk's length; an end-of-track event does not stop it.
    while (!reader.at_end()) {
        pulses += reader.delta_time();
        // Computed from the running total each time, so rounding errors do not add up. With a
        // division of 480, pulse 720 is beat 1.5.
        const double time = static_cast<double>(pulses) / division;
        uint8_t status = running_status;
        // A byte with a clear top bit is already the first data byte of an event that repeats the
        // last channel status. It is only peeked at, so that the event's handler can still read
        // it.
        if ((reader.peek() & 0x80) != 0) {
            status = reader.byte();
            // Meta and system-exclusive events carry no channel data to repeat.
            if (status < 0xF0) {
                running_status = status;
            }
        }
        if (status >= 0x80 && status < 0xF0) {
            read_channel_event(track, reader, status, time);
        } else if (status == 0xF0 || status == 0xF7) {
            throw_load_error(__FILE__, __LINE__, "  Got SysEx event, not supported yet, panicking!");
        } else if (status == kMetaStatus) {
            read_meta_event(data, track, reader, time);
        } else {
            throw_load_error(__FILE__, __LINE__, "Unknown event {} from {}, corrupt MIDI file? Panicking!", status >> 4,
                             reader.peek());
        }
    }
    if (track.note_on_count > 0) {
        data.tracks.push_back(std::move(track));
    }
    return end;
}

// Refusing values above 127 catches a status byte in the place of data and keeps controller
// numbers within 0..127, where they are used as an index.
uint8_t MidiReader::data_byte(ByteReader& reader, const char* what) {
    const size_t position = reader.position();
    const uint8_t value = reader.byte();
    if (value > 127) {
        throw_load_error(__FILE__, __LINE__, "MIDI file '{}': {} {} at offset {} is out of range 0..127", name_, what, value,
                         position);
    }
    return value;
}

// Takes exactly the data bytes that belong to the status, also for events it ignores; otherwise
// the next delta time would be read from the wrong place. The channel in the low four bits is not
// looked at.
void MidiReader::read_channel_event(NoteTrack& track, ByteReader& reader, uint8_t status, double time) {
    switch (status >> 4) {
    case 0x8:
    case 0x9: {
        const uint8_t key = data_byte(reader, "key");
        const uint8_t velocity = data_byte(reader, "velocity");
        // A note-on of velocity 0 is the usual way of writing a note-off.
        const bool press = (status >> 4) == 0x9 && velocity > 0;
        if (press) {
            NoteEvent& event = track.event_for_key(key);
            // Presses and releases share one list: a press is stored as its time, a release as the
            // negated time with value 0. A key pressed at beat 1.5 and released at beat 2 gives
            // the times 1.5 and -2.
            std::vector<double>& times = event.timeline.times;
            // A press of a key that is already down is dropped, and so is a release of one that is
            // up, so the entries of a key strictly alternate. The sign bit is tested instead of
            // comparing with 0 because a release at beat 0 is stored as -0.0, which is not less
            // than 0.
            if (times.empty() || std::signbit(times.back())) {
                times.push_back(time);
                event.timeline.values.push_back(velocity);
                ++track.note_on_count;
            }
        } else if (NoteEvent* event = track.find_event(key);
                   event != nullptr && !event->timeline.times.empty() && !std::signbit(event->timeline.times.back())) {
            event->timeline.times.push_back(-time);
            event->timeline.values.push_back(0);
        }
        break;
    }
    case 0xB: {
        const uint8_t controller = data_byte(reader, "controller");
        const uint8_t value = data_byte(reader, "controller value");
        // Channel volume (7) and pan (10) are consumed but not recorded.
        if (controller != 7 && controller != 10) {
            track.controllers[controller].times.push_back(time);
            track.controllers[controller].values.push_back(value);
        }
        break;
    }
    // Program change and channel pressure have one data byte, where the other channel events have
    // two.
    case 0xC:
    case 0xD:
        reader.take(1);
        break;
    default:  // key pressure, pitch bend
        reader.take(2);
        break;
    }
}

// Returns false for an empty text and leaves the target alone; the callers then refuse the file. A
// later text of the same type replaces the earlier one.
bool MidiReader::read_midi_text(ByteReader& reader, uint32_t length, std::string& target) {
    if (length == 0) {
        LogVerbose("Text length zero");
        return false;
    }
    const std::span<const uint8_t> text = reader.take(length);
    const auto* chars = reinterpret_cast<const char*>(text.data());
    // The text need not end in a zero byte; strnlen stops at the first one or at the event's
    // length.
    target.assign(chars, strnlen(chars, text.size()));
    return true;
}

// Note times are kept in beats and played at one tempo, so a file whose tempo changes would play
// every note after the change at the wrong moment: it is refused instead.
void MidiReader::set_tempo(NoteData& data, uint32_t tempo, double time) {
    // Has to come first, because midi_tempo_bpm divides by the tempo.
    if (tempo == 0) {
        throw_load_error(__FILE__, __LINE__, "MIDI file '{}': tempo of 0 microseconds per quarter note", name_);
    }
    // Repeating the same value is fine, as files often do per track. A change from 500000 to
    // 400000 is refused and reported as 120 to 150 beats per minute.
    if (tempo_ && *tempo_ != tempo) {
        throw_load_error(__FILE__, __LINE__,
                         "MIDI file '{}': the tempo changes from {:g} to {:g} beats per minute at beat {:g}; only files "
                         "that keep one tempo throughout can be played",
                         name_, midi_tempo_bpm(*tempo_), midi_tempo_bpm(tempo), time);
    }
    tempo_ = tempo;
    data.bpm = midi_tempo_bpm(tempo);
    LogVerbose("  Got bpm of {}", data.bpm);
}

// An accepted event must consume exactly its stated length, since the next delta time is read
// right after it. Types with a fixed size therefore compare the length before reading, and the
// refused types throw without reading their data.
void MidiReader::read_meta_event(NoteData& data, NoteTrack& track, ByteReader& reader, double time) {
    const uint8_t type = reader.byte();
    const uint32_t length = reader.meta_length();
    // Receives texts that are merely logged.
    std::string text;
    switch (type) {
    case 0x00:
        throw_load_error(__FILE__, __LINE__, "MIDI_META_SEQNUM");
    case 0x01:
        if (!read_midi_text(reader, length, data.text)) {
            throw_load_error(__FILE__, __LINE__, "Retrieving text info failed!");
        }
        LogVerbose("  Text info: {}", data.text);
        break;
    case 0x02:
        if (!read_midi_text(reader, length, data.copyright)) {
            throw_load_error(__FILE__, __LINE__, "Retrieving copyright info failed!");
        }
        LogVerbose("  Copyright info: {}", data.copyright);
        break;
    case 0x03:
        if (!read_midi_text(reader, length, track.name)) {
            throw_load_error(__FILE__, __LINE__, "Retrieving track name failed!");
        }
        break;
    case 0x04:
        if (!read_midi_text(reader, length, text)) {
            throw_load_error(__FILE__, __LINE__, "Retrieving instrument name failed!");
        }
        LogVerbose("    Ignoring instrument name '{}'", text);
        break;
    case 0x05:
        // The message is the instrument name's: scripts that watch the log know it by that text.
        if (!read_midi_text(reader, length, text)) {
            throw_load_error(__FILE__, __LINE__, "Retrieving instrument name failed!");
        }
        LogVerbose("    Ignoring lyric: '{}'", text);
        break;
    case 0x06:
        throw_load_error(__FILE__, __LINE__, "MIDI_META_MARKER");
    case 0x07:
        throw_load_error(__FILE__, __LINE__, "MIDI_META_CUE_POINT");
    case 0x20:
        throw_load_error(__FILE__, __LINE__, "MIDI_META_CH_PREFIX");
    case 0x2F:
        if (length != 0) {
            throw_load_error(__FILE__, __LINE__, "Expected 0x00");
        }
        break;
    case 0x51: {
        if (length != 3) {
            throw_load_error(__FILE__, __LINE__, "Expected 0x03, got {:#x}", length);
        }
        // The bytes 07 A1 20 are 500000 microseconds per quarter note, which is 120 beats per
        // minute.
        set_tempo(data, reader.big_endian(3), time);
        break;
    }
    case 0x54:
        LogVerbose("    ignoring {}", type);
        // Although the content is unused, it has to be taken, or its first byte would pass for a
        // delta time.
        reader.take(length);
        break;
    case 0x58: {
        if (length != 4) {
            throw_load_error(__FILE__, __LINE__, "Expected 0x04");
        }
        const std::span<const uint8_t> signature = reader.take(4);
        // The denominator is written as a power of two; powers beyond a byte's range are kept as 0.
        const uint8_t denominator = signature[1] < 8 ? static_cast<uint8_t>(1u << signature[1]) : 0;
        // For 6/8 the file holds 6 and 3, and 1 << 3 gives the 8.
        data.time_signature = {signature[0], denominator, signature[2], signature[3]};
        LogVerbose("  Time signature {}/{}, {} clocks per click, {} 32nds per quarter", data.time_signature[0],
                   data.time_signature[1], data.time_signature[2], data.time_signature[3]);
        break;
    }
    case 0x59: {
        if (length != 2) {
            throw_load_error(__FILE__, __LINE__, "Expected 0x02");
        }
        const std::span<const uint8_t> signature = reader.take(2);
        // The byte is signed: 0xFD becomes -3, three flats, while positive values count sharps.
        data.key_signature = static_cast<int8_t>(signature[0]);
        data.key_signature_minor = signature[1] == 1;
        LogVerbose("  Key signature is {}, {}", data.key_signature, data.key_signature_minor);
        break;
    }
    case 0x7F:
        throw_load_error(__FILE__, __LINE__, "MIDI_META_CUSTOM");
    default:
        throw_load_error(__FILE__, __LINE__, "  Unknown meta event {:#x}, panicking!", type);
    }
}

}  // namespace

std::unique_ptr<NoteData> parse_midi(std::span<const uint8_t> bytes, std::string_view name) {
    return MidiReader(bytes, name).read();
}

// The argument must not be 0. Adding 0.5 before floor rounds to the nearest hundredth: 700000
// gives about 85.714, then 8571.93, 8571 and finally 85.71. The result passes through single
// precision, so it is the nearby float and not the exact decimal.
double midi_tempo_bpm(uint32_t microseconds_per_quarter) {
    const float bpm = 60000000.0f / static_cast<float>(microseconds_per_quarter);
    const float hundredths = static_cast<float>(static_cast<double>(bpm) * 100.0 + 0.5);
    return static_cast<float>(std::floor(hundredths)) * 0.01f;
}

std::unique_ptr<NoteData> load_midi(const std::string& path) {
    // The terminating zero that the data layer appends lies after the last chunk, where nothing
    // is read.
    return parse_midi(DataFile::load(path, "rb", true), path);
}
