/*
 * Moves the whole process into a new temporary folder for as long as the object lives, and resets
 * DataFile on the way in and on the way out. The current folder belongs to the process, not to the
 * object, so two of these must be nested and never overlap across threads.
 */
#include "support/data_folder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "util/data/data.h"

TempDataFolder::TempDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brv-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so `pattern` holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    DataFile::reset();
    g_dataFileMode = 0;
}

TempDataFolder::~TempDataFolder() {
    DataFile::reset();
    // The error_code overloads keep the destructor from throwing.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
}

void TempDataFolder::write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) const {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void TempDataFolder::write(const std::filesystem::path& path, std::string_view text) const {
    write(path, std::vector<uint8_t>(text.begin(), text.end()));
}
