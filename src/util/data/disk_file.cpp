/*
 * Opens and measures files by their open handle, so the type check and the length concern the very
 * file that was opened.
 */
#include "util/data/disk_file.h"

#include <sys/stat.h>

#include <algorithm>

std::string disk_path(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

FileHandle open_regular_file(std::string_view name) {
    FileHandle file(std::fopen(disk_path(name).c_str(), "rb"));
    if (!file) {
        return file;
    }
    struct stat info {};
    // Opening a folder for reading can succeed on POSIX systems, so the type is checked
    // afterwards.
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        file.reset();
    }
    return file;
}

int64_t file_length(std::FILE* file) noexcept {
    struct stat info {};
    if (fstat(fileno(file), &info) != 0) {
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}
