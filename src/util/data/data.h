// The one door through which the engine reads its assets.
//
//   const std::vector<uint8_t> bytes = DataFile::load("data/shaders/sky.frag", "rt", true);
//   if (FileExists(name)) { ... }
//
// Where the bytes come from depends on g_dataFileMode, fixed when the program is built:
//   0  loose files on disk;
//   1  the data pack "data.brv", read into memory once at start-up (DataFile::read);
//   2  loose files on disk, each file's first form recorded so that DataFile::write can pack them.
// Names are matched exactly (same bytes, no case folding, no slash folding); when a file is opened on
// disk both "/" and "\" separate folders. An absolute Windows name is first mapped to its place in
// the data tree (data_name.h), in every mode and for the pack alike. A mode without "b" is text mode: CR LF becomes LF.
// Every completed load drives the loading screen (update_loading_screen). Failures are
// std::runtime_error exceptions for the caller, or the fatal exit for what can only be a broken
// build or data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One recorded or packed file.
struct DataFileEntry {
    std::string name;           // exactly as the loader passed it
    std::vector<uint8_t> data;  // as the recording load returned it (text-mode translated, zero, unzipped)
    bool used = false;          // set each time a pack-read load hands the entry out
};

// 0 plain files, 1 pack read, 2 pack write; set by the entry point before the first load.
extern int32_t g_dataFileMode;
// Set once when the loading screen's hold is over; never cleared.
extern bool g_loadingDone;

namespace DataFile {

// The whole content of a file; with zeroTerminate one zero byte follows the content (and is counted).
std::vector<uint8_t> load(const std::string& name, const std::string& mode, bool zeroTerminate);

// The decompressed content of a gzip-compressed file; otherwise as load.
std::vector<uint8_t> load_gzip(const std::string& name, const std::string& mode, bool zeroTerminate);

// The whole-file disk read under load (registers the name, records nothing).
std::vector<uint8_t> read_disk_file(const std::string& name, const std::string& mode, bool zeroTerminate);

// Notes a name as loaded. In pack-write mode, once loading is done, a name never loaded before is fatal.
void register_name(const std::string& name);

// Appends an entry to the store.
void add_entry(DataFileEntry entry);

// Marks loading as finished (sets g_loadingDone): the loading screen stops and, in pack-write mode,
// new names can no longer be loaded.
void init_finished();

// The entry store, in insertion order.
const std::vector<DataFileEntry>& entries();

// Pack-read mode: reads the pack once into the store. Other modes: nothing.
void read(const std::string& packName);

// Pack-write mode: writes the store as a pack. Other modes: nothing.
void write(const std::string& packName);

// Pack-read mode only: writes every packed file whose name ends in ".mp3" into the current folder
// under its last path component and confirms each with a message box. A name that would leave
// the current folder or replace the pack that read() read is skipped with a log line.
void export_mp3();

// Forgets every entry and name, the read-once flag of read and g_loadingDone: the state of a fresh
// process. For tests that go through several start-ups in one process.
void reset();

}  // namespace DataFile

// Whether a load of the name would find a file: on disk in modes 0 and 2, in the store in mode 1.
bool FileExists(const std::string& name);
