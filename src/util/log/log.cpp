#include "util/log/log.h"

#include <cstdio>
#include <iterator>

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

// Writes the time stamp and the text as one piece: scripts that drive the program wait for its
// lines in a redirected log.
void WriteStamped(std::string_view text) {
    const std::string stamp = Timestamp();  // short enough to need no heap
    fmt::memory_buffer line;
    line.append(stamp.data(), stamp.data() + stamp.size());
    line.append(text.data(), text.data() + text.size());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void LogText(std::string_view text) { WriteStamped(text); }

void LogLine(std::string_view message) {
    fmt::memory_buffer line;
    line.append(message.data(), message.data() + message.size());
    line.push_back('\n');
    WriteStamped({line.data(), line.size()});
}

void LogFormattedLine(fmt::string_view format, fmt::format_args arguments) {
    fmt::memory_buffer line;
    fmt::vformat_to(std::back_inserter(line), format, arguments);
    line.push_back('\n');
    WriteStamped({line.data(), line.size()});
}
