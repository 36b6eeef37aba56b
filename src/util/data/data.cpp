#include "util/data/data.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <span>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "util/data/disk_file.h"
#include "util/data/gzip_reader.h"
#include "util/data/loading_screen.h"
#include "util/data/text_mode.h"
#include "util/log/exit_msg.h"
#include "util/log/log.h"

int32_t g_dataFileMode = BRV_DATA_FILE_MODE;
bool g_loadingDone = false;

namespace {

constexpr int32_t kPlainFiles = 0;
constexpr int32_t kPackRead = 1;
constexpr int32_t kPackWrite = 2;

std::vector<DataFileEntry> g_entries;
std::set<std::string> g_names;

DataFileEntry* find_entry(const std::string& name) {
    const auto found = std::find_if(g_entries.begin(), g_entries.end(),
                                    [&](const DataFileEntry& entry) { return entry.name == name; });
    return found != g_entries.end() ? &*found : nullptr;
}

// Pack-read mode: a copy of the one entry of that name. Scans the whole store so that a
// duplicate is noticed wherever it is.
std::vector<uint8_t> packed_copy(const std::string& name) {
    DataFileEntry* match = nullptr;
    for (DataFileEntry& entry : g_entries) {
        if (entry.name != name) {
            continue;
        }
        if (match != nullptr) {
            throw std::runtime_error("Ouch, found more than one entry for " + name +
                                     " in datafile. Duplicates make no sense here.");
        }
        match = &entry;
    }
    if (match == nullptr) {
        throw std::runtime_error("Could not find datafile entry for file " + name);
    }
    match->used = true;
    return match->data;
}

// Pack-write mode: records the first form of a file. Returns false for a duplicate, which the
// caller hands out without driving the loading screen.
bool record(const std::string& name, const std::vector<uint8_t>& bytes, bool logDuplicateWhenDone) {
    if (find_entry(name) != nullptr) {
        if (!g_loadingDone || logDuplicateWhenDone) {
            LogLine("[DATA] Skipping duplicate entry for {}", name);
        }
        return false;
    }
    if (g_loadingDone) {
        throw std::runtime_error("Uh-oh! Tried to load file " + name + " after datafile is written!");
    }
    DataFile::add_entry(DataFileEntry{name, bytes, false});
    return true;
}

// Reads a whole file from disk; its length is taken as a signed 32-bit number, as packs store it.
std::vector<uint8_t> read_whole_file(std::FILE* file, const std::string& name, size_t extra) {
    const int64_t length = file_length(file);
    if (length < 0 || length > INT32_MAX) {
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
    if (g_loadingDone && g_dataFileMode == kPackWrite) {
        if (!g_names.contains(name)) {
            ExitMsg(__FILE__, __LINE__, "Tried to load file '{}' after DataFile init was finished!", name);
        }
        return;
    }
    g_names.insert(name);
}

void add_entry(DataFileEntry entry) {
    g_entries.push_back(std::move(entry));
}

void init_finished() {
    g_loadingDone = true;
}

const std::vector<DataFileEntry>& entries() {
    return g_entries;
}

void reset() {
    g_entries.clear();
    g_names.clear();
    g_loadingDone = false;
}

std::vector<uint8_t> read_disk_file(const std::string& name, const std::string& mode, bool zeroTerminate) {
    register_name(name);
    const FileHandle file = open_regular_file(name);
    if (!file) {
        throw std::runtime_error("Failed to open file " + name);
    }
    const size_t extra = zeroTerminate ? 1 : 0;
    std::vector<uint8_t> bytes = read_whole_file(file.get(), name, extra);
    const int64_t length = file_length(file.get());
    size_t count = bytes.size() - extra;
    if (is_text_mode(mode)) {
        count = translate_crlf(bytes.data(), count);
    }
    if (count == 0) {
        throw std::runtime_error("Tried to read " + std::to_string(length) + " bytes from " + name + ", got 0");
    }
    if (static_cast<int64_t>(count) > length) {
        ExitMsg(__FILE__, __LINE__, "flength < fread_ret, should not happen!");
    }
    bytes.resize(count + extra);
    if (zeroTerminate) {
        bytes[count] = 0;
    }
    return bytes;
}

std::vector<uint8_t> load(const std::string& name, const std::string& mode, bool zeroTerminate) {
    register_name(name);
    if (g_dataFileMode == kPackRead) {
        std::vector<uint8_t> bytes = packed_copy(name);
        update_loading_screen(1.0f, false);
        return bytes;
    }
    std::vector<uint8_t> bytes = read_disk_file(name, mode, zeroTerminate);
    if (g_dataFileMode == kPackWrite && !record(name, bytes, false)) {
        return bytes;
    }
    update_loading_screen(1.0f, false);
    return bytes;
}

std::vector<uint8_t> load_gzip(const std::string& name, const std::string& /*mode*/, bool zeroTerminate) {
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
    const uint32_t trailerSize = gzip_trailer_size(compressed);
    LogVerbose("  ..reading uncompressed file size {} from compressed file size {}", trailerSize, compressed.size());

    std::vector<uint8_t> bytes;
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
    if (zeroTerminate) {
        bytes.push_back(0);
    }

    if (g_dataFileMode == kPackWrite && !record(name, bytes, true)) {
        return bytes;
    }
    update_loading_screen(1.0f, false);
    return bytes;
}

}  // namespace DataFile

bool FileExists(const std::string& name) {
    switch (g_dataFileMode) {
        case kPlainFiles:
        case kPackWrite: {
            const std::filesystem::path path(disk_path(name));
            std::error_code error;
            const bool exists = std::filesystem::exists(path, error);
            if (error) {
                throw std::filesystem::filesystem_error("FileExists", path, error);
            }
            return exists;
        }
        case kPackRead:
            return find_entry(name) != nullptr;
        default:
            throw std::runtime_error("Logic error: FileExists switch case unhandled");
    }
}
