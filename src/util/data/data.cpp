/*
 * Serves file contents by name, either from disk or from a pack held in memory, as g_dataFileMode
 * decides. In pack-write mode load and load_gzip also record what they read, and write later saves
 * those records as one pack. In pack-read mode read has to fill the store before the first load.
 * init_finished ends the loading phase, after which pack-write mode accepts no new names, and
 * reset empties the store for another round. The functions share plain globals without locks, so
 * calls must not overlap.
 */
#include "util/data/data.h"

#include <climits>
#include <filesystem>
#include <set>
#include <span>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "util/data/data_name.h"
#include "util/data/data_pack.h"
#include "util/data/disk_file.h"
#include "util/data/export_name.h"
#include "util/data/gzip_reader.h"
#include "util/data/loading_screen.h"
#include "util/data/text_mode.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

// load and load_gzip treat a value other than the pack modes as plain files, while FileExists
// throws for one it does not know.
int32_t g_dataFileMode = BRV_DATA_FILE_MODE;
bool g_loadingDone = false;

namespace {

// Plain mode reads from disk and stores nothing; pack-read mode answers from g_entries; pack-write
// mode reads from disk and stores a copy.
constexpr int32_t kPlainFiles = 0;
constexpr int32_t kPackRead = 1;
constexpr int32_t kPackWrite = 2;

// g_index holds positions in this vector, so entries may only be appended; removing or reordering
// them would make loads return the wrong file.
std::vector<DataFileEntry> g_entries;
// Where each name's entries are in g_entries: a load looks its name up here instead of scanning a
// store that may hold many thousands of files.
struct IndexedName {
    size_t first = 0;        // the first entry of that name
    bool duplicated = false;  // a later entry has the same name
};
std::unordered_map<std::string, IndexedName> g_index;
// Names asked for so far, kept apart from the entries because a name is registered before its file
// has been read.
std::set<std::string> g_names;
bool g_packRead = false;  // the read-once flag of DataFile::read
std::string g_packName;   // the pack DataFile::read read, so that an export never replaces it

// The pointer leads into g_entries and may dangle after the next add_entry. Of several entries
// with one name it gives the first.
DataFileEntry* find_entry(const std::string& name) {
    const auto found = g_index.find(name);
    return found != g_index.end() ? &g_entries[found->second.first] : nullptr;
}

// Pack-read mode: a copy of the one entry of that name. A duplicate is refused wherever it is.
std::vector<uint8_t> packed_copy(const std::string& name) {
    const auto found = g_index.find(name);
    if (found == g_index.end()) {
        throw std::runtime_error("Could not find datafile entry for file " + name);
    }
    if (found->second.duplicated) {
        throw std::runtime_error("Ouch, found more than one entry for " + name +
                                 " in datafile. Duplicates make no sense here.");
    }
    // The mark is set on the stored entry, not on the copy that goes to the caller.
    DataFileEntry& match = g_entries[found->second.first];
    match.used = true;
    return match.data;
}

// Pack-write mode: records the first form of a file. Returns false for a duplicate, which the
// caller hands out without driving the loading screen.
bool record(const std::string& name, const std::vector<uint8_t>& bytes, bool logDuplicateWhenDone) {
    // Looking for a duplicate comes before the loading check, so a file that is already recorded
    // can be loaded again after init_finished; only a new one throws.
    if (find_entry(name) != nullptr) {
        if (!g_loadingDone || logDuplicateWhenDone) {
            LogLine("[DATA] Skipping duplicate entry for {}", name);
        }
        return false;
    }
    if (g_loadingDone) {
        throw std::runtime_error("Uh-oh! Tried to load file " + name + " after datafile is written!");
    }
    // The bytes are stored as the first caller receives them, after text translation and with any
    // terminating zero. Pack-read mode later returns exactly this form.
    DataFile::add_entry(DataFileEntry{name, bytes, false});
    return true;
}

// Whether both names lead to one existing file (through links and different spellings alike).
bool is_same_file(const std::string& name, const std::string& other) {
    if (other.empty()) {
        return false;
    }
    // With an error code a missing file gives false instead of an exception, which is the normal
    // case when an export creates its file for the first time.
    std::error_code error;
    return std::filesystem::equivalent(disk_path(name), disk_path(other), error);
}

// Reads a whole file from disk; its length is taken as a signed 32-bit number, as packs store it.
std::vector<uint8_t> read_whole_file(std::FILE* file, const std::string& name, size_t extra) {
    // Asks for the length first and allocates once; extra reserves room behind the contents for a
    // terminator. A short read is not an error here: the result shrinks to what arrived plus
    // extra, and the callers judge it.
    const int64_t length = file_length(file);
    if (length < 0) {
        throw std::runtime_error("Failed to open file " + name);
    }
    if (length > INT32_MAX) {
        throw std::runtime_error("File " + name + " is too large to load (" + std::to_string(length) + " bytes)");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length) + extra);
    const size_t count = length > 0 ? std::fread(bytes.data(), 1, static_cast<size_t>(length), file) : 0;
    bytes.resize(count + extra);
    return bytes;
}

}  // namespace

namespace DataFile {

void register_name(const std::string& name) {
    // Only pack-write mode closes the list of names: a file first asked for after loading would be
    // absent from the pack. The other modes go on adding names.
    if (g_loadingDone && g_dataFileMode == kPackWrite) {
        if (!g_names.contains(name)) {
            ExitMsg(__FILE__, __LINE__, "Tried to load file '{}' after DataFile init was finished!", name);
        }
        return;
    }
    g_names.insert(name);
}

void add_entry(DataFileEntry entry) {
    // The size before the append is the position the new entry will get. For a known name
    // try_emplace changes nothing, so the index keeps pointing at the first entry and only the
    // flag is set. The name must be read before entry is moved away below.
    const auto [indexed, added] = g_index.try_emplace(entry.name, IndexedName{g_entries.size(), false});
    if (!added) {
        indexed->second.duplicated = true;
    }
    g_entries.push_back(std::move(entry));
}

void init_finished() {
    g_loadingDone = true;
}

const std::vector<DataFileEntry>& entries() {
    return g_entries;
}

// Forgets entries, names and both progress flags, so that read can fill the store again. The file
// mode stays as it is.
void reset() {
    g_entries.clear();
    g_index.clear();
    g_names.clear();
    g_packRead = false;
    g_packName.clear();
    g_loadingDone = false;
}

std::vector<uint8_t> read_disk_file(const std::string& givenName, const std::string& mode, bool zeroTerminate) {
    // load passes a name that has already been through data_name, so data_name must leave its own
    // results unchanged; registering the name twice does no harm.
    const std::string name = data_name(givenName);
    register_name(name);
    const FileHandle file = open_regular_file(name);
    if (!file) {
        throw std::runtime_error("Failed to open file " + name);
    }
    const size_t extra = zeroTerminate ? 1 : 0;
    std::vector<uint8_t> bytes = read_whole_file(file.get(), name, extra);
    // Kept for the checks below, which compare the bytes on disk with the count left after reading
    // and translation.
    const int64_t length = file_length(file.get());
    size_t count = bytes.size() - extra;
    if (is_text_mode(mode)) {
        // Translation works in place and may leave fewer bytes, so from here on count, not the
        // vector's size, marks the end of the contents.
        count = translate_crlf(bytes.data(), count);
    }
    // An empty file counts as a failure too, not only a read that delivered nothing.
    if (count == 0) {
        throw std::runtime_error("Tried to read " + std::to_string(length) + " bytes from " + name + ", got " +
                                 std::to_string(count));
    }
    if (static_cast<int64_t>(count) > length) {
        ExitMsg(__FILE__, __LINE__, "flength < fread_ret, should not happen!");
    }
    // The terminator belongs right behind the translated text: if 4 bytes shrink to 3, the vector
    // is cut to 4 and index 3 becomes 0.
    bytes.resize(count + extra);
    if (zeroTerminate) {
        bytes[count] = 0;
    }
    return bytes;
}

std::vector<uint8_t> load(const std::string& givenName, const std::string& mode, bool zeroTerminate) {
    const std::string name = data_name(givenName);
    register_name(name);
    // mode and zeroTerminate have no effect on packed files; their form was settled when they were
    // recorded.
    if (g_dataFileMode == kPackRead) {
        std::vector<uint8_t> bytes = packed_copy(name);
        update_loading_screen(1.0f, false);
        return bytes;
    }
    std::vector<uint8_t> bytes = read_disk_file(name, mode, zeroTerminate);
    // record is called only in pack-write mode, because && stops at the first false operand. A
    // duplicate returns its fresh bytes without moving the loading screen.
    if (g_dataFileMode == kPackWrite && !record(name, bytes, false)) {
        return bytes;
    }
    update_loading_screen(1.0f, false);
    return bytes;
}

std::vector<uint8_t> load_gzip(const std::string& givenName, const std::string& /*mode*/, bool zeroTerminate) {
    const std::string name = data_name(givenName);
    register_name(name);
    if (g_dataFileMode == kPackRead) {
        std::vector<uint8_t> bytes = packed_copy(name);
        update_loading_screen(1.0f, false);
        return bytes;
    }

    // Gzip data is binary whatever the open mode says: nothing is translated.
    const FileHandle file = open_regular_file(name);
    if (!file) {
        throw std::runtime_error("Could not open file " + name);
    }
    const std::vector<uint8_t> compressed = read_whole_file(file.get(), name, 0);
    // The gzip trailer holds the uncompressed size modulo 2^32, which is why the comparison below
    // casts the real size to 32 bits.
    const uint32_t trailerSize = gzip_trailer_size(compressed);
    LogVerbose("  ..reading uncompressed file size {} from compressed file size {}", trailerSize, compressed.size());

    std::vector<uint8_t> bytes;
    // An empty file skips decompression and ends in the fatal check for empty output below.
    if (!compressed.empty()) {
        try {
            bytes = gunzip(compressed);
        } catch (const GzipError& error) {
            ExitMsg(__FILE__, __LINE__, "Failed to decompress {}: {}", name, error.what());
        }
    }
    LogVerbose("  ..read {} bytes from {}", bytes.size(), name);
    if (bytes.empty()) {
        ExitMsg(__FILE__, __LINE__, "Something went wrong reading from {} we got return value {}", name, 0);
    }
    if (static_cast<uint32_t>(bytes.size()) != trailerSize) {
        ExitMsg(__FILE__, __LINE__, "[TODO/FIXME] (gzip) flength of {} does not match {}", trailerSize, bytes.size());
    }
    // The zero is added after the size check, as it is not part of the size in the trailer, but
    // before recording, so that the pack contains it.
    if (zeroTerminate) {
        bytes.push_back(0);
    }

    // Passing true logs a repeated gzip file even after loading has finished, where load stays
    // quiet.
    if (g_dataFileMode == kPackWrite && !record(name, bytes, true)) {
        return bytes;
    }
    update_loading_screen(1.0f, false);
    return bytes;
}

void read(const std::string& packName) {
    // The first successful call counts; later ones return at once, even with another pack name,
    // until reset clears the flag.
    if (g_packRead) {
        return;
    }
    if (g_dataFileMode != kPackRead) {
        g_packRead = true;
        return;
    }
    try {
        // Going through add_entry flags repeated names instead of rejecting the pack. Such a name
        // becomes an error only when a load asks for it.
        for (DataFileEntry& entry : datapack::read_file(packName)) {
            add_entry(std::move(entry));
        }
    } catch (const datapack::PackError& error) {
        ExitMsg(__FILE__, __LINE__, std::string_view(error.what()));
    }
    g_packName = packName;
    g_packRead = true;
}

void write(const std::string& packName) {
    // Callers may call this in any mode; without a recording it does nothing.
    if (g_dataFileMode != kPackWrite) {
        return;
    }
    LogLine("Writing datafile {}", packName);
    const uint64_t chunkStreamSize = datapack::chunk_stream_size(g_entries);
    // The size, the names and the compression are all dealt with before the file is opened, so a
    // failure in them leaves an existing pack untouched.
    if (chunkStreamSize > UINT32_MAX) {
        ExitMsg(__FILE__, __LINE__, "Datafile {} would hold {} bytes, more than its 32-bit size field can count",
                packName, chunkStreamSize);
    }
    for (const DataFileEntry& entry : g_entries) {
        LogLine("..file: {}, {} bytes", entry.name, entry.data.size());
        if (const std::optional<std::string> fault = datapack::name_fault(entry.name)) {
            ExitMsg(__FILE__, __LINE__, std::string_view(*fault));
        }
    }
    const std::vector<uint8_t> chunks = datapack::encode_chunks(g_entries);

    LogLine("Compressing zlib...");
    std::vector<uint8_t> compressed;
    try {
        compressed = datapack::compress_stream(chunks);
    } catch (const datapack::PackError& error) {
        ExitMsg(__FILE__, __LINE__, "Failed to compress datafile {}: {}", packName, error.what());
    }
    LogLine("---> zlib compressed: {} bytes", compressed.size());

    FileHandle file(std::fopen(disk_path(packName).c_str(), "wb"));
    if (!file) {
        ExitMsg(__FILE__, __LINE__, "Failed to open data file {} for writing", packName);
    }
    const auto header = datapack::encode_header(static_cast<uint32_t>(chunkStreamSize));
    const auto write_block = [&](const uint8_t* bytes, size_t size, std::string_view failure) {
        // The block is written as one item, so a return value of 1 means that all of it was
        // accepted. A size of 0 counts as failure, which the last call uses.
        if (size == 0 || std::fwrite(bytes, size, 1, file.get()) != 1) {
            ExitMsg(__FILE__, __LINE__, failure);
        }
    };
    write_block(header.data(), datapack::kMagic.size(), "Failed to write header!");
    write_block(header.data() + 18, 1, "Failed to write major version!");
    write_block(header.data() + 19, 1, "Failed to write minor version!");
    write_block(header.data() + 20, 4, "Failed to write total chunk data size!");
    // An empty recording is refused here: a pack without files can only be a mistake.
    write_block(compressed.data(), g_entries.empty() ? 0 : compressed.size(), "Failed to write file contents!");
    // Buffered bytes reach the disk on closing; a failure there leaves a broken pack.
    if (std::fclose(file.release()) != 0) {
        ExitMsg(__FILE__, __LINE__, "Failed to write file contents!");
    }

    // Signed, because compression can make small or dense data larger and the difference then goes
    // below zero.
    const int64_t saved = static_cast<int64_t>(chunkStreamSize) - static_cast<int64_t>(compressed.size());
    LogLine("Done writing datafile '{}' of {:.2f} MB!", packName, static_cast<double>(compressed.size()) / 1048576.0);
    LogLine(" ..original file size:  {:9} bytes", chunkStreamSize);
    LogLine(" ..compressed file size:{:9} bytes", compressed.size());
    LogLine(" ..lost in compression: {:9} bytes", saved);
    // The share that was saved, not the share that is left: 1000 bytes packed into 250 give 75%.
    LogLine(" ..compression rate:    {:9}%", static_cast<float>(saved) * 100.0f / static_cast<float>(chunkStreamSize));
}

void export_mp3() {
    if (g_dataFileMode != kPackRead) {
        ExitMsg(__FILE__, __LINE__, "Can only get mp3 in read mode!");
    }
    for (const DataFileEntry& entry : g_entries) {
        if (!is_mp3_name(entry.name)) {
            continue;
        }
        LogVerbose("Found an mp3 here: {}", entry.name);
        const std::optional<std::string> fileName = export_file_name(entry.name);
        if (!fileName) {
            LogLine("[DATA] Not exporting {}: it names no file inside the current folder", entry.name);
            continue;
        }
        LogVerbose("File name without path is {}", *fileName);
        // Opening the output empties an existing file, so this test has to come before fopen; it
        // also catches a link that leads to the pack.
        if (is_same_file(*fileName, g_packName)) {
            LogLine("[DATA] Not exporting {}: it would replace the data pack {}", entry.name, g_packName);
            continue;
        }

        FileHandle file(std::fopen(fileName->c_str(), "wb+"));
        if (!file) {
            ExitMsg(__FILE__, __LINE__, "Failed to create output file for {}", *fileName);
        }
        // fwrite returns 0 for an item of size 0, so an empty entry has to be accepted without
        // calling it.
        const bool written = entry.data.empty() || std::fwrite(entry.data.data(), entry.data.size(), 1, file.get()) == 1;
        // Closing flushes the buffer and can fail after a good fwrite. release hands the file over
        // so that the handle does not close it a second time.
        if (!written || std::fclose(file.release()) != 0) {
            ExitMsg(__FILE__, __LINE__, "Failed to write output file for {}", *fileName);
        }
        ShowMessageBox("Success", fmt::format("Successfully exported {} to the current folder", *fileName));
    }
}

}  // namespace DataFile

bool FileExists(const std::string& givenName) {
    // The name is converted as in load but not registered, so asking about an unknown file after
    // init_finished is not fatal.
    const std::string name = data_name(givenName);
    switch (g_dataFileMode) {
        case kPlainFiles:
        case kPackWrite: {
            const std::filesystem::path path(disk_path(name));
            std::error_code error;
            // A missing file gives false without an error; error is set when the lookup itself
            // fails, and that throws instead of passing for a missing file.
            const bool exists = std::filesystem::exists(path, error);
            if (error) {
                throw std::filesystem::filesystem_error("FileExists", path, error);
            }
            return exists;
        }
        case kPackRead:
            // The disk is not consulted. A name that occurs twice in the pack counts as existing,
            // although loading it throws.
            return find_entry(name) != nullptr;
        default:
            throw std::runtime_error("Logic error: FileExists switch case unhandled");
    }
}
