// The engine's log: time-stamped lines on standard output, and in a full log file once one is open.
//
//   LogLine("Bye!");                          // a message printed as it stands, braces included
//   LogLine("Dumped frame {}, no audio", n);  // a message formatted with fmt placeholders
//   LogDetail("Prepared {}: {}", kind, name); // a line for the capture checks and the frame report:
//                                             // only in the full log file while one is open
//   LogVerbose("Loading {}", name);           // progress and debug lines; printed only in a build
//                                             // configured with BRV_VERBOSE_LOG
//
// A line is Timestamp() ("[hh:mm:ss:mmm] " in local time), the message and a line feed, written as
// one piece and flushed at once (scripts wait for lines in a redirected log).
//
// A program that a person watches opens the full log (OpenFullLog): every line goes to the file,
// and the detail lines, hundreds in a run (a line per shader program prepared), only there, so
// that its terminal shows the messages a person reads. A capture build opens none: its checks read
// every line on standard output.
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

// Opens (empties) the full log file; false when it cannot be written, and then every line stays on
// standard output.
bool OpenFullLog(const std::string& path);

// Closes the full log file: every line goes to standard output again.
void CloseFullLog();

// Formats the line into a buffer on the stack (a heap buffer only for a very long line) and
// writes it with its line feed: logging every frame allocates nothing.
void LogFormattedLine(fmt::string_view format, fmt::format_args arguments);

template <typename First, typename... Rest>
void LogLine(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    LogFormattedLine(format, fmt::make_format_args(first, rest...));
}

// As LogFormattedLine, for a detail line.
void LogFormattedDetail(fmt::string_view format, fmt::format_args arguments);

template <typename First, typename... Rest>
void LogDetail(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    LogFormattedDetail(format, fmt::make_format_args(first, rest...));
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
