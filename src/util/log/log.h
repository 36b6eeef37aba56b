// The engine's log: time-stamped lines on standard output.
//
//   LogLine("Bye!");                          // a message printed as it stands, braces included
//   LogLine("Dumped frame {}, no audio", n);  // a message formatted with fmt placeholders
//   LogVerbose("Loading {}", name);           // progress and debug lines; printed only in a build
//                                             // configured with BRV_VERBOSE_LOG
//
// A line is Timestamp() ("[hh:mm:ss:mmm] " in local time), the message and a line feed. Lines are
// not flushed one by one; standard output is flushed when the process ends.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

// Formats a local time as "[hh:mm:ss:mmm] ".
std::string FormatTimestamp(unsigned hour, unsigned minute, unsigned second, unsigned millisecond);

// The time stamp of the current local time.
std::string Timestamp();

// Writes the time stamp and the text to standard output, as they are.
void LogText(std::string_view text);

template <typename... Args>
void Log(fmt::format_string<Args...> format, Args&&... args) {
    LogText(fmt::format(format, std::forward<Args>(args)...));
}

// The message-only form: the message is printed unchanged, braces included.
void LogLine(std::string_view message);

// Formats the line into a buffer on the stack (a heap buffer only for a very long line) and
// writes it with its line feed: logging every frame allocates nothing.
void LogFormattedLine(fmt::string_view format, fmt::format_args arguments);

template <typename First, typename... Rest>
void LogLine(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    LogFormattedLine(format, fmt::make_format_args(first, rest...));
}

#ifdef BRV_VERBOSE_LOG
inline void LogVerbose(std::string_view message) { LogLine(message); }

// The format string is checked where LogVerbose is called, as for LogLine.
template <typename First, typename... Rest>
void LogVerbose(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    LogLine(format, std::forward<First>(first), std::forward<Rest>(rest)...);
}
#else
// Compiled out: nothing is formatted or printed.
template <typename... Args>
void LogVerbose(Args&&...) {}
#endif
