#include "platform/audio/stderr_hold.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace platform {

StderrHold::StderrHold() {
    std::fflush(stderr);
    held_ = memfd_create("held standard error", MFD_CLOEXEC);
    if (held_ < 0) {
        return;
    }
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) {
            close(saved_);
            saved_ = -1;
        }
        close(held_);
        held_ = -1;
    }
}

StderrHold::~StderrHold() {
    restore();
    if (held_ >= 0) {
        close(held_);
    }
}

void StderrHold::restore() {
    if (saved_ < 0) {
        return;
    }
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
}

void StderrHold::release() {
    if (saved_ < 0) {
        return;
    }
    restore();
    std::array<char, 4096> chunk{};
    off_t offset = 0;
    for (;;) {
        const ssize_t count = pread(held_, chunk.data(), chunk.size(), offset);
        if (count <= 0) {
            break;
        }
        offset += count;
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = write(STDERR_FILENO, chunk.data() + written, static_cast<size_t>(count - written));
            if (step <= 0) {
                return;
            }
            written += step;
        }
    }
}

}  // namespace platform
