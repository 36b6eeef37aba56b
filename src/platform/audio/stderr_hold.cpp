#include "platform/audio/stderr_hold.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

std::atomic<StderrHold*> g_innermost{nullptr};

constexpr std::array<int, 5> kCrashSignals{SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
std::array<struct sigaction, kCrashSignals.size()> g_previous{};

// Copies the whole of `from` to `to`; false when a write fails. Safe in a signal handler.
bool copy_file(int from, int to) noexcept {
    std::array<char, 4096> chunk{};
    off_t offset = 0;
    for (;;) {
        const ssize_t count = pread(from, chunk.data(), chunk.size(), offset);
        if (count <= 0) {
            return true;
        }
        offset += count;
        for (ssize_t written = 0; written < count;) {
            const ssize_t step = write(to, chunk.data() + written, static_cast<size_t>(count - written));
            if (step <= 0) {
                return false;
            }
            written += step;
        }
    }
}

void on_crash(int signal, siginfo_t* info, void*) {
    StderrHold::release_all_for_death();
    for (std::size_t k = 0; k < kCrashSignals.size(); ++k) {
        if (kCrashSignals[k] == signal) {
            sigaction(signal, &g_previous[k], nullptr);
        }
    }
    // A fault the processor raised happens again on return, now with the handler from before (a
    // sanitizer's, which reports it, or the default one). A signal that was sent (abort, kill) is
    // sent again and arrives once this handler returns.
    if (info == nullptr || info->si_code <= 0) {
        raise(signal);
    }
}

void on_sanitizer_death() { StderrHold::release_all_for_death(); }

using DeathCallbackSetter = void (*)(void (*)());

// The setters found in the process's libraries, each once.
struct DeathCallbackSetters {
    std::array<DeathCallbackSetter, 8> list{};
    std::size_t count = 0;

    void add(DeathCallbackSetter setter) {
        const auto end = list.begin() + static_cast<std::ptrdiff_t>(count);
        if (setter != nullptr && count < list.size() && std::find(list.begin(), end, setter) == end) {
            list[count++] = setter;
        }
    }
};

int find_death_callback_setter(dl_phdr_info* info, size_t, void* setters) {
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') {
        return 0;
    }
    void* library = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);
    if (library != nullptr) {
        static_cast<DeathCallbackSetters*>(setters)->add(
            reinterpret_cast<DeathCallbackSetter>(dlsym(library, "__sanitizer_set_death_callback")));
        dlclose(library);
    }
    return 0;
}

// Gives every sanitizer runtime in the process the callback it calls once its report is written,
// just before the process ends. The address and the undefined-behaviour sanitizers each keep a
// callback of their own in their own library, so each library's setter is looked up in it.
void set_sanitizer_death_callbacks(void (*callback)()) {
    DeathCallbackSetters setters;
    dl_iterate_phdr(find_death_callback_setter, &setters);
    for (std::size_t k = 0; k < setters.count; ++k) {
        setters.list[k](callback);
    }
}

void on_exit() { StderrHold::release_all_for_death(); }

// While any hold is on, a dying process writes what was held first.
void watch_for_death() {
    static const bool exit_registered = std::atexit(on_exit) == 0;
    static_cast<void>(exit_registered);
    struct sigaction action {};
    action.sa_sigaction = on_crash;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (std::size_t k = 0; k < kCrashSignals.size(); ++k) {
        sigaction(kCrashSignals[k], &action, &g_previous[k]);
    }
    set_sanitizer_death_callbacks(on_sanitizer_death);
}

void stop_watching() {
    set_sanitizer_death_callbacks(nullptr);
    for (std::size_t k = 0; k < kCrashSignals.size(); ++k) {
        sigaction(kCrashSignals[k], &g_previous[k], nullptr);
    }
}

}  // namespace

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
        return;
    }
    outer_ = g_innermost.load();
    if (outer_ == nullptr) {
        watch_for_death();
    }
    g_innermost = this;
}

StderrHold::~StderrHold() {
    restore();
    if (held_ >= 0) {
        close(held_);
    }
}

void StderrHold::unlink() noexcept {
    if (g_innermost.load() != this) {
        return;  // never linked, or already given back for a dying process
    }
    g_innermost = outer_;
    if (outer_ == nullptr) {
        stop_watching();
    }
}

void StderrHold::restore() {
    if (saved_ < 0) {
        return;
    }
    std::fflush(stderr);
    unlink();
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
}

void StderrHold::release() {
    if (saved_ < 0) {
        return;
    }
    restore();
    copy_file(held_, STDERR_FILENO);
}

void StderrHold::release_all_for_death() noexcept {
    // Innermost first: an inner hold's text goes into the outer one's file, which then reaches the
    // process's standard error with it, in the order it was written.
    for (StderrHold* hold = g_innermost.exchange(nullptr); hold != nullptr; hold = hold->outer_) {
        if (hold->saved_ < 0) {
            continue;
        }
        dup2(hold->saved_, STDERR_FILENO);
        copy_file(hold->held_, STDERR_FILENO);
    }
}

}  // namespace platform
