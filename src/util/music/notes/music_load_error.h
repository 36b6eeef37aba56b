// The error of the music-description and note-data readers.
//
// The readers work on bytes and report every refusal by throwing a MusicLoadError that remembers
// where in the engine it was raised; the music clock turns it into the fatal-error exit with that
// same file and line:
//
//   throw_load_error(__FILE__, __LINE__, "Music format {} not supported", extension);
//   ...
//   catch (const MusicLoadError& error) { ExitMsg(error.file(), error.line(), error.what()); }
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "util/log/exit_msg.h"

class MusicLoadError : public std::runtime_error {
public:
    MusicLoadError(std::string_view file, int32_t line, const std::string& message)
        : std::runtime_error(message), file_(file), line_(line) {}

    const std::string& file() const noexcept { return file_; }
    int32_t line() const noexcept { return line_; }

private:
    std::string file_;
    int32_t line_;
};

[[noreturn]] inline void throw_load_error(std::string_view file, int32_t line, std::string_view message) {
    throw MusicLoadError(file, line, std::string(message));
}

template <typename First, typename... Rest>
[[noreturn]] void throw_load_error(std::string_view file, int32_t line, fmt::format_string<First, Rest...> format,
                                   First&& first, Rest&&... rest) {
    throw MusicLoadError(file, line, fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...));
}

// Runs a load; a refusal ends the program through the fatal-error exit with the refusal's own file,
// line and message.
template <typename Load>
decltype(auto) exit_on_load_error(Load&& load) {
    try {
        return load();
    } catch (const MusicLoadError& error) {
        ExitMsg(error.file(), error.line(), std::string_view(error.what()));
    }
}
