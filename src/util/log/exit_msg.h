// The one fatal-error exit of the engine, and non-fatal message boxes.
//
//   ExitMsg(__FILE__, __LINE__, "Assert failed");
//   ExitMsg(__FILE__, __LINE__, "GLEW Error: {}", text);
//
// ExitMsg never returns: it gives the desktop back (display mode, a visible 640 x 480 framed
// window, the cursor), logs "Error in file {file}:{line}:\n{message}", shows the same text in a
// message box captioned "Error in file {file}:{line}", breaks into an attached debugger and ends
// the process with exit code 1 through std::exit, so that standard output is flushed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "platform/message_box/message_box.h"

// What the process was doing, named in every fatal message raised while the context lives: a line
// "While <what>" after the message (outermost first). An import names its file, so that a refusal
// deep inside the importer or the scene store names the file too.
//
//   const FatalContext context("importing data/models/car.fbx");
class FatalContext {
public:
    explicit FatalContext(std::string what);
    ~FatalContext();
    FatalContext(const FatalContext&) = delete;
    FatalContext& operator=(const FatalContext&) = delete;
};

// The caption and text of the fatal-error box.
std::string FatalErrorCaption(std::string_view file, int32_t line);
std::string FatalErrorText(std::string_view file, int32_t line, std::string_view message);

[[noreturn]] void ExitMsg(std::string_view file, int32_t line, std::string_view message);

template <typename First, typename... Rest>
[[noreturn]] void ExitMsg(std::string_view file, int32_t line, fmt::format_string<First, Rest...> format,
                          First&& first, Rest&&... rest) {
    const std::string message = fmt::format(format, std::forward<First>(first), std::forward<Rest>(rest)...);
    ExitMsg(file, line, std::string_view(message));
}

// A non-fatal notice with an OK button; returns the box's answer.
platform::MessageBoxResult ShowMessageBox(std::string_view caption, std::string_view text);
