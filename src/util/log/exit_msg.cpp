#include "util/log/exit_msg.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/debugger/debugger.h"
#include "platform/window/fatal_window.h"
#include "util/log/log.h"

std::string FatalErrorCaption(std::string_view file, int32_t line) {
    return fmt::format("Error in file {}:{}", file, line);
}

std::string FatalErrorText(std::string_view file, int32_t line, std::string_view message) {
    return fmt::format("Error in file {}:{}:\n{}", file, line, message);
}

void ExitMsg(std::string_view file, int32_t line, std::string_view message) {
    try {
        if (!platform::restore_desktop_display_mode()) {
            std::fputs("ExitMsg failed to change display settings\n", stdout);
        }
        platform::show_window_for_error();

        const std::string caption = FatalErrorCaption(file, line);
        const std::string text = FatalErrorText(file, line, message);
        LogLine(text);
        platform::show_cursor();
        platform::show_message_box(caption, text, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
        platform::break_into_debugger();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Fatal error during ExitMsg!\nException: %s\n", error.what());
    }
    std::exit(1);
}

platform::MessageBoxResult ShowMessageBox(std::string_view caption, std::string_view text) {
    return platform::show_message_box(caption, text);
}
