/*
 * Gives each test its own temporary folder and a reset data layer, then undoes both. The pump
 * installed during set-up only counts, which lets tests see when a load drives the loading screen.
 */
#include "util/data/data_fixture.h"

#include <stdlib.h>

#include <fstream>

#include "util/data/data.h"
#include "util/data/loading_screen.h"

namespace {

// Kept outside the fixture because the pump is a free function with no access to the test object.
int32_t g_pumpCalls = 0;

void count_pump_call(float, bool) {
    ++g_pumpCalls;
}

}  // namespace

std::vector<uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(out.good()) << path;
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    write_file(path, bytes_of(text));
}

// A file that cannot be opened reads as empty.
std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void DataFileTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brv-data-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string needs to be writable and
    // afterwards holds the real name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);

    DataFile::reset();
    g_dataFileMode = 0;
    g_pumpCalls = 0;
    set_loading_screen_pump(count_pump_call);
}

void DataFileTest::TearDown() {
    set_loading_screen_pump(nullptr);
    DataFile::reset();
    // Leave the folder before deleting it.
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

int32_t DataFileTest::pump_calls() {
    return g_pumpCalls;
}
