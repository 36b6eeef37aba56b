#include "util/log/log.h"

#include <cstdio>

#include "platform/clock/clock.h"

std::string FormatTimestamp(unsigned hour, unsigned minute, unsigned second, unsigned millisecond) {
    return fmt::format("[{:02}:{:02}:{:02}:{:03}] ", hour, minute, second, millisecond);
}

std::string Timestamp() {
    const platform::LocalTime now = platform::local_time();
    return FormatTimestamp(now.hour, now.minute, now.second, now.millisecond);
}

void LogText(std::string_view text) {
    const std::string line = Timestamp() + std::string(text);
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Whole lines at once: scripts that drive the program wait for its lines in a redirected log.
    std::fflush(stdout);
}

void LogLine(std::string_view message) {
    std::string line(message);
    line += '\n';
    LogText(line);
}
