/*
 * Makes damaged variants of valid files, one mutator per format, so that readers get past the
 * outer layer before they meet the damage. Each mutator works on a copy, draws its choices from
 * the random source passed in, and falls back to raw byte changes when the input is too short for
 * the fields it wants to touch. Compressed formats are inflated, changed and compressed again, so
 * the damage sits in the content and not only in the stream. MutateFile picks the mutator;
 * MakePack builds an undamaged pack with the same packing step.
 */
#include "file_mutator.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#include "support/zlib_streams.h"
#include "util/data/data.h"
#include "util/data/data_pack.h"
#include "xml_mutator.h"

namespace {

// Values at the edges of length arithmetic: nearly nothing, both sides of the signed 32-bit limit,
// and the top of the unsigned range, where adding a header size wraps.
constexpr std::array<uint32_t, 9> kLyingLengths = {0,           1,           2,        0x7fffffffu, 0x80000000u,
                                                   0xffffffffu, 0xfffffff0u, 0x10000u, 0x00ffffffu};

// Off by one in either direction, or a value from the table. The arithmetic is unsigned, so a
// truth of 0 less one becomes 0xffffffff.
uint32_t LyingLength(FuzzRandom& random, uint32_t truth) {
    switch (random.Below(3)) {
        case 0: return truth + 1;
        case 1: return truth - 1;
        default: return kLyingLengths[random.Below(kLyingLengths.size())];
    }
}

// The caller makes sure that the bytes are there, and size is at most 4. The bytes 00 00 01 02
// read as 258.
uint32_t ReadBigEndian(const std::vector<uint8_t>& bytes, size_t at, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value = value << 8 | bytes[at + i];
    return value;
}

void WriteBigEndian(std::vector<uint8_t>& bytes, size_t at, size_t size, uint32_t value) {
    // Bits above the field's width are dropped: 0x12345 written into two bytes leaves 23 45.
    for (size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}

uint32_t ReadLittle32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    // Copying works at any offset, where reading through a cast pointer would need alignment; the
    // bytes are taken in the host's order.
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void WriteLittle32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

void AppendLittle32(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    WriteLittle32(bytes, bytes.size() - 4, value);
}

// The model mutator's byte mutations, or bytes put in.
void MutateRawBytes(std::vector<uint8_t>& bytes, FuzzRandom& random) {
    // The insertion below also works on empty input, as the position is drawn from size + 1
    // places. It puts in one byte value repeated 1 to 16 times.
    if (!random.OneIn(4)) {
        MutateBytes(bytes, 0, random);
        return;
    }
    const size_t at = random.Below(bytes.size() + 1);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), 1 + random.Below(16),
                 static_cast<uint8_t>(random.Next()));
}

// ---------------------------------------------------------------- gzip

std::vector<uint8_t> MutateGzipXml(const std::vector<uint8_t>& file, FuzzRandom& random) {
    const std::vector<uint8_t> xml = inflate_bytes(file, ZlibWrapper::Gzip);
    std::vector<uint8_t> out = file;
    const uint64_t choice = random.Below(10);
    // Changing the XML and compressing it again keeps the gzip layer valid, so the damage reaches
    // the XML reader. With no XML to change, these choices end in the raw byte case.
    if (choice < 6 && !xml.empty()) {
        const std::string mutated = MutateXml(std::string(xml.begin(), xml.end()), random);
        return deflate_bytes(std::span(reinterpret_cast<const uint8_t*>(mutated.data()), mutated.size()), ZlibWrapper::Gzip);
    }
    // A gzip member has a 10-byte header and an 8-byte trailer; the fixed offsets used below need
    // both.
    if (out.size() < 18) {
        MutateRawBytes(out, random);
        return out;
    }
    switch (choice) {
        case 6:  // the trailer's size
            // The last four bytes hold the uncompressed size modulo 2^32.
            WriteLittle32(out, out.size() - 4, LyingLength(random, ReadLittle32(out, out.size() - 4)));
            break;
        case 7: {  // header fields the flags announce, with lengths that lie or no end
            // The shift of 1 to 4 gives flag 2, 4, 8 or 16, never the text flag in bit 0.
            const uint8_t flag = static_cast<uint8_t>(1u << (1 + random.Below(4)));  // FHCRC, FEXTRA, FNAME, FCOMMENT
            out[3] |= flag;
            std::vector<uint8_t> field;
            if (flag == 4) {
                // The length comes first, low byte first. 0xffff claims 65,535 bytes although only
                // two are put in after it.
                const uint16_t length = static_cast<uint16_t>(random.OneIn(2) ? 0xffff : random.Below(64));
                field = {static_cast<uint8_t>(length & 0xff), static_cast<uint8_t>(length >> 8), 'x', 'y'};
            } else if (flag == 2) {
                field = {0x12, 0x34};
            } else {
                // Name and comment fields end at a zero byte. Without one, the reader runs on into
                // whatever follows the inserted letters.
                field.assign(random.OneIn(2) ? 100000 : 8, 'n');
                if (random.OneIn(2))
                    field.push_back(0);
            }
            // Optional fields start right after the fixed 10-byte header.
            out.insert(out.begin() + 10, field.begin(), field.end());
            break;
        }
        case 8: {  // a second member, whole or cut
            std::vector<uint8_t> second = file;
            // The cut can fall at 0, which appends nothing.
            if (random.OneIn(2))
                second.resize(random.Below(second.size()));
            out.insert(out.end(), second.begin(), second.end());
            break;
        }
        default: MutateRawBytes(out, random); break;
    }
    return out;
}

// ---------------------------------------------------------------- MIDI

struct MidiChunk {
    size_t header = 0;  // where its 8-byte header starts
    size_t length = 0;  // its data's length as found in the file (clamped to the file)
};

std::vector<MidiChunk> MidiChunks(const std::vector<uint8_t>& file) {
    std::vector<MidiChunk> chunks;
    size_t at = 0;
    while (at + 8 <= file.size()) {
        // The loop condition keeps the subtraction from wrapping. In a 30-byte file, a header at
        // 14 that states 1000 gets 30 - 14 - 8 = 8, so the walk never leaves the file.
        const size_t length = std::min<size_t>(ReadBigEndian(file, at + 4, 4), file.size() - at - 8);
        chunks.push_back({at, length});
        at += 8 + length;
    }
    return chunks;
}

// Events that strain the reader: huge delta times and meta lengths, tempos that disagree or are
// zero, system-exclusive data, running status without a status, and notes on keys past 127.
constexpr std::array<std::string_view, 10> kMidiEvents = {std::string_view("\xff\xff\xff\x7f\x90\x3c\x40", 7),
                                                          std::string_view("\x00\xff\x03\x8f\xff\xff\x7f", 7),
                                                          std::string_view("\x00\xff\x51\x03\x00\x00\x00", 7),
                                                          std::string_view("\x00\xff\x51\x03\x01\x00\x00", 7),
                                                          std::string_view("\x00\xf0\x85\x00\x01\x02", 6),
                                                          std::string_view("\x00\x3c\x40", 3),
                                                          std::string_view("\x00\x90\xff\x40", 4),
                                                          std::string_view("\x00\xff\x2f\x00", 4),
                                                          std::string_view("\x00\xb0\x07\x7f\x00\xb0\x4a\x40", 8),
                                                          std::string_view("\x00\xff\x58\x04\x04\x02\x18\x08", 8)};

std::vector<uint8_t> MutateMidi(const std::vector<uint8_t>& file, FuzzRandom& random) {
    std::vector<uint8_t> out = file;
    const std::vector<MidiChunk> chunks = MidiChunks(file);
    // The first chunk is taken as the file header, so a track needs a second one. The header's
    // fields end at byte 14: 8 bytes of chunk header and 6 of data.
    if (chunks.size() < 2 || file.size() < 14) {
        MutateRawBytes(out, random);
        return out;
    }
    const MidiChunk& track = chunks[1 + random.Below(chunks.size() - 1)];
    switch (random.Below(8)) {
        case 0: WriteBigEndian(out, 4, 4, LyingLength(random, 6)); break;
        case 1:
            // The true count is chunks.size() - 1, so this states the truth, one more or two more:
            // 2, 3 or 4 for a file with two tracks.
            WriteBigEndian(out, 10, 2,
                           random.OneIn(2) ? 0xffff : static_cast<uint32_t>(chunks.size() + random.Below(3) - 1));
            break;
        case 2:
            // The time division: zero ticks per quarter note, or a value with the top bit set,
            // which selects the timecode form.
            WriteBigEndian(out, 12, 2, random.OneIn(2) ? 0 : 0x8000u | static_cast<uint32_t>(random.Below(0x8000)));
            break;
        case 3:
            WriteBigEndian(out, track.header + 4, 4, LyingLength(random, static_cast<uint32_t>(track.length)));
            break;
        case 4:
        case 5: {  // an event put in, its chunk's length kept true or not
            const std::string_view event = kMidiEvents[random.Below(kMidiEvents.size())];
            // The place is any byte of the track's data, so the event may land inside another one
            // and shift how the rest is read.
            const size_t at = track.header + 8 + (track.length > 0 ? random.Below(track.length) : 0);
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), event.begin(), event.end());
            // The header lies before the insertion, so its offset still holds. When the length is
            // left alone, the chunk's last bytes fall outside it and are met where the next chunk
            // should start.
            if (random.Below(4) != 0)
                WriteBigEndian(out, track.header + 4, 4, static_cast<uint32_t>(track.length + event.size()));
            break;
        }
        case 6: {  // a track chunk given again, many times, with the count kept or not
            const std::vector<uint8_t> chunk(
                file.begin() + static_cast<std::ptrdiff_t>(track.header),
                file.begin() + static_cast<std::ptrdiff_t>(track.header + 8 + track.length));
            const uint64_t copies = 1 + random.Below(random.OneIn(4) ? 2000 : 3);
            for (uint64_t i = 0; i < copies; ++i) out.insert(out.end(), chunk.begin(), chunk.end());
            // The count field has 16 bits; the cap stops a larger sum from being cut to its low
            // bits.
            if (random.OneIn(2))
                WriteBigEndian(out, 10, 2,
                               static_cast<uint32_t>(std::min<uint64_t>(0xffff, chunks.size() - 1 + copies)));
            break;
        }
        default: MutateRawBytes(out, random); break;
    }
    return out;
}

// ---------------------------------------------------------------- track files

std::vector<uint8_t> MutateTrackFile(const std::vector<uint8_t>& file, FuzzRandom& random) {
    std::vector<uint8_t> out = file;
    if (out.size() < 4) {
        MutateRawBytes(out, random);
        return out;
    }
    // A 4-byte key count is followed by 9-byte keys: row, value and one type byte. A 40-byte file
    // holds 36 / 9 = 4 keys, at 4, 13, 22 and 31.
    const size_t keys = (out.size() - 4) / 9;
    const size_t key = keys > 0 ? 4 + 9 * random.Below(keys) : 4;
    switch (random.Below(7)) {
        case 0: WriteLittle32(out, 0, LyingLength(random, static_cast<uint32_t>(keys))); break;
        case 1:
            if (keys > 0) {
                // Read as signed rows these are the lowest, the highest, -1, 0 and 1, which can
                // also break the ascending order of the keys.
                constexpr std::array<uint32_t, 5> rows = {0x80000000u, 0x7fffffffu, 0xffffffffu, 0, 1};
                WriteLittle32(out, key, rows[random.Below(rows.size())]);
            }
            break;
        case 2:
            if (keys > 0) {
                // Not a number, both infinities, values near the float limits, and the smallest
                // subnormal.
                constexpr std::array<float, 6> values = {std::numeric_limits<float>::quiet_NaN(),
                                                         std::numeric_limits<float>::infinity(),
                                                         -std::numeric_limits<float>::infinity(),
                                                         3.4e38f,
                                                         -3.4e38f,
                                                         1e-45f};
                std::memcpy(out.data() + key + 4, &values[random.Below(values.size())], 4);
            }
            break;
        case 3:
            // 4 is one past the types 0 to 3 that the many-keys case below cycles through.
            if (keys > 0)
                out[key + 8] = static_cast<uint8_t>(random.OneIn(2) ? 4 : random.Next());
            break;
        case 4: {  // many keys, counted truly or not
            const uint64_t extra = 1 + random.Below(100000);
            // New rows go on from the last key to stay ascending: after row 10 come 11, 12 and so
            // on. Without keys they start at 1.
            int32_t row = 0;
            if (keys > 0)
                std::memcpy(&row, out.data() + 4 + 9 * (keys - 1), 4);
            for (uint64_t i = 0; i < extra; ++i) {
                AppendLittle32(out, static_cast<uint32_t>(row + 1 + static_cast<int32_t>(i)));
                // The bit pattern of 1.0f.
                AppendLittle32(out, 0x3f800000u);
                out.push_back(static_cast<uint8_t>(i % 4));
            }
            WriteLittle32(out, 0, static_cast<uint32_t>(random.OneIn(4) ? keys : keys + extra));
            break;
        }
        default: MutateRawBytes(out, random); break;
    }
    return out;
}

// ---------------------------------------------------------------- data packs

std::vector<uint8_t> PackOfStream(const std::vector<uint8_t>& chunks, uint32_t statedLength) {
    // The stated length is written as given and not compared with the chunks, which lets a caller
    // make the header lie about a valid stream.
    const auto header = datapack::encode_header(statedLength);
    std::vector<uint8_t> out(header.begin(), header.end());
    const std::vector<uint8_t> compressed = deflate_bytes(chunks, ZlibWrapper::Zlib);
    out.insert(out.end(), compressed.begin(), compressed.end());
    return out;
}

std::vector<uint8_t> MutatePack(const std::vector<uint8_t>& file, FuzzRandom& random) {
    std::vector<uint8_t> out = file;
    if (file.size() <= datapack::kHeaderSize) {
        MutateRawBytes(out, random);
        return out;
    }
    std::vector<uint8_t> chunks = inflate_bytes(std::span(file).subspan(datapack::kHeaderSize), ZlibWrapper::Zlib);
    // Where the chunks start, by the lengths they state.
    std::vector<size_t> starts;
    // A chunk header holds a 6-byte tag, the name's length at 6 and the data's length at 10; name
    // and data follow. Each step advances by at least the header size, so the walk ends even when
    // both lengths are 0.
    for (size_t at = 0; at + datapack::kChunkHeaderSize <= chunks.size();) {
        starts.push_back(at);
        at += datapack::kChunkHeaderSize + ReadLittle32(chunks, at + 6) +
              static_cast<size_t>(ReadLittle32(chunks, at + 10));
    }
    const uint64_t choice = random.Below(8);
    // These changes touch the outer header and keep the original compressed stream, unless raw
    // byte changes follow. They also serve a stream in which no chunk was found.
    if (choice >= 6 || starts.empty()) {
        if (choice == 6) {
            WriteLittle32(out, 20, LyingLength(random, ReadLittle32(out, 20)));
        } else {
            // The mask is 1 to 255, never 0, so the chosen byte is sure to change.
            out[18 + random.Below(2)] ^= static_cast<uint8_t>(1 + random.Below(255));
            if (random.OneIn(2))
                MutateRawBytes(out, random);
        }
        return out;
    }
    const size_t chunk = starts[random.Below(starts.size())];
    switch (choice) {
        case 0: WriteLittle32(chunks, chunk + 6, LyingLength(random, ReadLittle32(chunks, chunk + 6))); break;
        case 1: WriteLittle32(chunks, chunk + 10, LyingLength(random, ReadLittle32(chunks, chunk + 10))); break;
        // Flips one bit in one of the six tag bytes; for an ASCII letter that switches its case.
        case 2: chunks[chunk + random.Below(6)] ^= 0x20; break;
        case 3: {  // an empty name, or a zero byte in it
            const uint32_t nameLength = ReadLittle32(chunks, chunk + 6);
            if (nameLength > 0 && random.OneIn(2)) {
                chunks[chunk + datapack::kChunkHeaderSize + random.Below(nameLength)] = 0;
            } else {
                // The name's bytes go together with its length, so the chunk stays well formed and
                // only the name is empty.
                chunks.erase(
                    chunks.begin() + static_cast<std::ptrdiff_t>(chunk + datapack::kChunkHeaderSize),
                    chunks.begin() + static_cast<std::ptrdiff_t>(chunk + datapack::kChunkHeaderSize + nameLength));
                WriteLittle32(chunks, chunk + 6, 0);
            }
            break;
        }
        case 4: {  // a chunk given again (the same name twice), many times
            const size_t end =
                chunk + datapack::kChunkHeaderSize + ReadLittle32(chunks, chunk + 6) + ReadLittle32(chunks, chunk + 10);
            // The last chunk may state more than the stream holds, so the copy stops at the
            // stream's end.
            const std::vector<uint8_t> copy(chunks.begin() + static_cast<std::ptrdiff_t>(chunk),
                                            chunks.begin() + static_cast<std::ptrdiff_t>(std::min(end, chunks.size())));
            // n is drawn once, in the loop's initialiser; drawing it in the condition would change
            // the count on each pass.
            for (uint64_t i = 0, n = 1 + random.Below(random.OneIn(4) ? 2000 : 2); i < n; ++i)
                chunks.insert(chunks.end(), copy.begin(), copy.end());
            break;
        }
        default: {  // a large entry of few compressed bytes
            const std::string name = "zeros.bin";
            std::vector<uint8_t> entry(datapack::kChunkTag.begin(), datapack::kChunkTag.end());
            AppendLittle32(entry, static_cast<uint32_t>(name.size()));
            // The shift of 10 to 25 gives 1 KiB to 32 MiB of zeros, which compress to a small
            // fraction of that.
            const uint32_t size = static_cast<uint32_t>(1u << (10 + random.Below(16)));
            AppendLittle32(entry, size);
            entry.insert(entry.end(), name.begin(), name.end());
            entry.resize(entry.size() + size, 0);
            chunks.insert(chunks.end(), entry.begin(), entry.end());
            break;
        }
    }
    // Measured after the change, so the header matches the new stream except in the draws that lie
    // on purpose.
    const uint32_t truth = static_cast<uint32_t>(chunks.size());
    return PackOfStream(chunks, random.Below(4) == 0 ? LyingLength(random, truth) : truth);
}

}  // namespace

std::vector<uint8_t> MutateFile(const std::vector<uint8_t>& file, FileFormat format, FuzzRandom& random) {
    // The three model formats leave here, and the switch names all the others, so its default
    // meets no named format.
    if (const std::optional<ModelFormat> model = ModelFormatOf(format))
        return MutateModel(file, *model, random);
    switch (format) {
        case FileFormat::MusicDescription:
        case FileFormat::ModulatorTemplate:
        case FileFormat::LiveSetText:
        case FileFormat::Svg: {
            const std::string text = MutateXml(std::string(file.begin(), file.end()), random);
            return {text.begin(), text.end()};
        }
        case FileFormat::LiveSet: return MutateGzipXml(file, random);
        case FileFormat::Midi: return MutateMidi(file, random);
        case FileFormat::TrackFile: return MutateTrackFile(file, random);
        case FileFormat::DataPack: return MutatePack(file, random);
        default: return file;
    }
}

std::vector<uint8_t> MakePack(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    std::vector<DataFileEntry> entries;
    for (const auto& [name, bytes] : files) entries.push_back({name, bytes, false});
    const std::vector<uint8_t> chunks = datapack::encode_chunks(entries);
    // States the true length, so the pack is valid input for mutation.
    return PackOfStream(chunks, static_cast<uint32_t>(chunks.size()));
}
