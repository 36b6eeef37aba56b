/*
 * Checks the log functions by capturing what they print to standard output, and the full log by
 * reading its file back. The time in a line varies from run to run, so most checks go through
 * isStampedLine, which tests the stamp by shape and the rest of the line exactly.
 */
#include "util/log/log.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

// True when text starts with a time stamp "[hh:mm:ss:mmm] " and continues with rest.
bool isStampedLine(const std::string& text, const std::string& rest) {
    // A 0 in the shape accepts any digit; the other characters must match as they are.
    const std::string shape = "[00:00:00:000] ";
    if (text.size() != shape.size() + rest.size() || text.compare(shape.size(), rest.size(), rest) != 0) {
        return false;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

TEST(Log, TimestampPadsEveryField) {
    EXPECT_EQ(FormatTimestamp(7, 3, 9, 5), "[07:03:09:005] ");
    EXPECT_EQ(FormatTimestamp(0, 0, 0, 0), "[00:00:00:000] ");
    EXPECT_EQ(FormatTimestamp(23, 59, 59, 999), "[23:59:59:999] ");
    EXPECT_EQ(FormatTimestamp(12, 30, 45, 67), "[12:30:45:067] ");
}

TEST(Log, TimestampOfNowHasTheFixedShape) {
    EXPECT_TRUE(isStampedLine(Timestamp(), ""));
}

// The plain function pointer accepts only lambdas without captures, so values are written inside
// them. The flush moves buffered text out before the capture is read; without it a line could be
// missing.
std::string captureLine(void (*write)()) {
    testing::internal::CaptureStdout();
    write();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(Log, LinesAreStampedFormattedAndEnded) {
    const std::string formatted = captureLine([] { LogLine("frame {} of {:03}", 7, 42); });
    EXPECT_TRUE(isStampedLine(formatted, "frame 7 of 042\n")) << formatted;

    // The message-only form prints braces as they stand.
    const std::string literal = captureLine([] { LogLine("a {} b {{"); });
    EXPECT_TRUE(isStampedLine(literal, "a {} b {{\n")) << literal;

    const std::string noNewline = captureLine([] { Log("x={:#x}", 255); });
    EXPECT_TRUE(isStampedLine(noNewline, "x=0xff")) << noNewline;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A watched program's terminal shows the messages and its full log file every line; without a
// file (a capture build), detail lines stay on standard output for the checks that read them.
TEST(Log, DetailLinesGoOnlyToTheFullLogWhileOneIsOpen) {
    const std::string path = testing::TempDir() + "full_log_test.log";
    EXPECT_TRUE(isStampedLine(captureLine([] { LogDetail("Prepared {}: {}", "texture", "a.png"); }),
                              "Prepared texture: a.png\n"));
    ASSERT_TRUE(OpenFullLog(path));
    // 2.25 is exact in binary, and the tie rounds to the even digit, hence 2.2 and not 2.3.
    const std::string message = captureLine([] { LogLine("Loaded in {:.1f} s", 2.25); });
    const std::string detail = captureLine([] { LogDetail("Prepared {}: {}", "texture", "b.png"); });
    // Closing comes before reading, so that the file holds both lines in full.
    CloseFullLog();
    EXPECT_TRUE(isStampedLine(message, "Loaded in 2.2 s\n")) << message;
    EXPECT_EQ(detail, "");
    const std::string logged = fileText(path);
    // Without a newline, npos + 1 wraps to 0; the first part is then empty and the stamp check
    // fails.
    const std::size_t lineEnd = logged.find('\n') + 1;
    EXPECT_TRUE(isStampedLine(logged.substr(0, lineEnd), "Loaded in 2.2 s\n")) << logged;
    EXPECT_TRUE(isStampedLine(logged.substr(lineEnd), "Prepared texture: b.png\n")) << logged;
    // A failed open leaves no full log active, so the next detail line appears on standard output
    // again.
    EXPECT_FALSE(OpenFullLog(testing::TempDir() + "no such folder/x.log"));
    EXPECT_TRUE(isStampedLine(captureLine([] { LogDetail("{}", 3); }), "3\n"));
    std::remove(path.c_str());
}

// Whichever way the build sets the switch, one branch is checked: the line is printed, or nothing
// at all comes out.
TEST(Log, VerboseLinesFollowTheBuildSwitch) {
    const std::string printed = captureLine([] { LogVerbose("Loading {}", "x.png"); });
#ifdef BRV_VERBOSE_LOG
    EXPECT_NE(printed.find("Loading x.png"), std::string::npos);
#else
    EXPECT_EQ(printed, "");
#endif
}

}  // namespace
