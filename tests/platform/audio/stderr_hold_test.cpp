// What the process writes to standard error under a hold: dropped with the hold, or written out in
// full on release, after which standard error is the process's own again. Standard error is a file
// of the test's own meanwhile, so that what reaches it can be read back. A child process that dies
// while the hold is on still shows the held lines and its own last words.
#include "platform/audio/stderr_hold.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace {

void say(std::string_view text) {
    ASSERT_EQ(write(STDERR_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Standard error as a file of the test while it lives; text() is what reached it.
class CapturedStderr {
public:
    CapturedStderr()
        : file_(memfd_create("test stderr", MFD_CLOEXEC)), saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
        dup2(file_, STDERR_FILENO);
    }
    ~CapturedStderr() {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(file_);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    std::string text() const {
        std::string all;
        char chunk[256];
        for (off_t offset = 0;;) {
            const ssize_t count = pread(file_, chunk, sizeof chunk, offset);
            if (count <= 0) return all;
            all.append(chunk, static_cast<size_t>(count));
            offset += count;
        }
    }

private:
    int file_;
    int saved_;
};

TEST(StderrHold, DropsWhatWasHeldUnlessReleased) {
    const CapturedStderr captured;
    say("before\n");
    {
        const platform::StderrHold hold;
        say("ALSA lib: cannot find card '0'\n");
    }
    say("between\n");
    {
        platform::StderrHold hold;
        say("a line of a device that opened\n");
        hold.release();
        say("after release\n");
    }
    say("end\n");
    EXPECT_EQ(captured.text(), "before\nbetween\na line of a device that opened\nafter release\nend\n");
}

TEST(StderrHold, ReleasesMoreThanOneChunkInOrder) {
    const CapturedStderr captured;
    std::string long_text;
    for (int line = 0; line < 1000; ++line) long_text += "line " + std::to_string(line) + "\n";
    {
        platform::StderrHold hold;
        say(long_text);
        hold.release();
    }
    EXPECT_EQ(captured.text(), long_text);
}

// How a child dies while the hold is on, and what must reach its standard error.
struct Death {
    const char* name;
    void (*die)();
    const char* shown;
};

void abort_with_message() {
    std::fputs("mixer: the voice list is broken\n", stderr);
    std::abort();
}

void fault() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

void exit_with_message() {
    std::fputs("Error in file mixer.cpp:12\n", stderr);
    std::exit(1);
}

void overflow_a_heap_block() {
    constexpr std::size_t kSize = 8;
    const auto block = std::make_unique<char[]>(kSize);
    // The index is read at run time, where only a sanitizer sees that it is past the block.
    volatile std::size_t pastTheEnd = kSize;
    volatile char* bytes = block.get();
    bytes[pastTheEnd] = 1;
    // Without a sanitizer nothing sees the overflow: the process ends as the report would end it.
    std::abort();
}

TEST(StderrHoldDeathTest, ADyingProcessShowsWhatWasHeldAndItsLastWords) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static constexpr const char* kLibraryLine = "ALSA lib: cannot find card '0'";
    const Death deaths[] = {
        {"abort", abort_with_message, "mixer: the voice list is broken"},
        {"segmentation fault", fault, ""},
        {"exit", exit_with_message, "Error in file mixer.cpp:12"},
#if defined(__SANITIZE_ADDRESS__)
        {"heap overflow", overflow_a_heap_block, "AddressSanitizer: heap-buffer-overflow"},
#else
        {"heap overflow", overflow_a_heap_block, ""},
#endif
    };
    for (const Death& death : deaths) {
        SCOPED_TRACE(death.name);
        const std::string shown = std::string(kLibraryLine) + ".*" + death.shown;
        EXPECT_DEATH(
            {
                const platform::StderrHold hold;
                say(std::string(kLibraryLine) + "\n");
                death.die();
            },
            shown);
        // Holds inside holds: the inner one's lines come after the outer one's.
        EXPECT_DEATH(
            {
                const platform::StderrHold outer;
                say("outer line\n");
                const platform::StderrHold inner;
                say(std::string(kLibraryLine) + "\n");
                death.die();
            },
            "outer line\n" + shown);
    }
}

}  // namespace
