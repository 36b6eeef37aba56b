// What the process writes to standard error under a hold: dropped with the hold, or written out in
// full on release, after which standard error is the process's own again. Standard error is a file
// of the test's own meanwhile, so that what reaches it can be read back.
#include "platform/audio/stderr_hold.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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

}  // namespace
