/*
 * Joins the time stamp and the message in one buffer and sends it to the full log file, to
 * standard output, or to both. The public calls differ only in who formats the text and which
 * audience they pass on; WriteStamped() then picks the targets. The open file is the one shared
 * state: its presence keeps detail lines off standard output.
 */
#include "util/log/log.h"

#include <cstdio>
#include <iterator>
#include <memory>

#include <fmt/format.h>

#include "platform/clock/clock.h"

std::string FormatTimestamp(unsigned hour, unsigned minute, unsigned second, unsigned millisecond) {
    return fmt::format("[{:02}:{:02}:{:02}:{:03}] ", hour, minute, second, millisecond);
}

std::string Timestamp() {
    const platform::LocalTime now = platform::local_time();
    return FormatTimestamp(now.hour, now.minute, now.second, now.millisecond);
}

namespace {

// The unique_ptr calls this for a non-null file only, so a failed open leads to no fclose.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// The full log file, while one is open.
std::unique_ptr<std::FILE, FileCloser> g_fullLog;

enum class Audience { Everyone, FullLogOnly };

void WriteAll(std::FILE* file, const fmt::memory_buffer& line) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
}

// Writes the time stamp and the text as one piece: scripts that drive the program wait for its
// lines in a redirected log.
void WriteStamped(std::string_view text, Audience audience) {
    const std::string stamp = Timestamp();  // short enough to need no heap
    fmt::memory_buffer line;
    line.append(stamp.data(), stamp.data() + stamp.size());
    line.append(text.data(), text.data() + text.size());
    if (g_fullLog) {
        WriteAll(g_fullLog.get(), line);
    }
    // With no file open, a detail line falls back to standard output instead of being lost.
    if (audience == Audience::Everyone || !g_fullLog) {
        WriteAll(stdout, line);
    }
}

void WriteFormatted(fmt::string_view format, fmt::format_args arguments, Audience audience) {
    fmt::memory_buffer line;
    fmt::vformat_to(std::back_inserter(line), format, arguments);
    line.push_back('\n');
    WriteStamped({line.data(), line.size()}, audience);
}

}  // namespace

bool OpenFullLog(const std::string& path) {
    // fopen runs before reset closes an earlier file, and a failed open still closes that one.
    g_fullLog.reset(std::fopen(path.c_str(), "w"));
    return g_fullLog != nullptr;
}

void CloseFullLog() { g_fullLog.reset(); }

void LogText(std::string_view text) { WriteStamped(text, Audience::Everyone); }

void LogLine(std::string_view message) {
    fmt::memory_buffer line;
    line.append(message.data(), message.data() + message.size());
    line.push_back('\n');
    WriteStamped({line.data(), line.size()}, Audience::Everyone);
}

void LogFormattedLine(fmt::string_view format, fmt::format_args arguments) {
    WriteFormatted(format, arguments, Audience::Everyone);
}

void LogFormattedDetail(fmt::string_view format, fmt::format_args arguments) {
    WriteFormatted(format, arguments, Audience::FullLogOnly);
}
