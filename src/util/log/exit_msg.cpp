/*
 * Ends the process with a message on screen and in the log. FatalContext objects keep a per-thread
 * stack of descriptions while they live, and ExitMsg adds the calling thread's stack to its text,
 * outermost first: contexts A and B give the message, then "While A", then "While B".
 */
#include "util/log/exit_msg.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/debugger/debugger.h"
#include "platform/window/fatal_window.h"
#include "util/log/log.h"

namespace {

std::vector<std::string>& FatalContexts() {
    thread_local std::vector<std::string> contexts;
    return contexts;
}

}  // namespace

FatalContext::FatalContext(std::string what) { FatalContexts().push_back(std::move(what)); }

// Removes the newest entry, whichever object pushed it, so contexts must end in reverse order of
// creation and on the thread that made them.
FatalContext::~FatalContext() { FatalContexts().pop_back(); }

std::string FatalErrorCaption(std::string_view file, int32_t line) {
    return fmt::format("Error in file {}:{}", file, line);
}

std::string FatalErrorText(std::string_view file, int32_t line, std::string_view message) {
    return fmt::format("Error in file {}:{}:\n{}", file, line, message);
}

void ExitMsg(std::string_view file, int32_t line, std::string_view message) {
    try {
        // The desktop mode and window are put right first so that the box can be seen; a failure
        // here is only reported.
        if (!platform::restore_desktop_display_mode()) {
            std::fputs("ExitMsg failed to change display settings\n", stdout);
        }
        platform::show_window_for_error();

        const std::string caption = FatalErrorCaption(file, line);
        std::string full(message);
        for (const std::string& context : FatalContexts()) full += "\nWhile " + context;
        const std::string text = FatalErrorText(file, line, full);
        // Logged before the box, which may wait for the user.
        LogLine(text);
        platform::show_cursor();
        // A box that cannot show prints its text to standard error: where that is where the log
        // line went (a terminal, or one log file for both), it would say it all a second time.
        if (platform::message_boxes_shown() || !platform::standard_streams_shared()) {
            platform::show_message_box(caption, text, platform::MessageBoxButtons::Ok,
                                       platform::MessageBoxIcon::Error);
        }
        platform::break_into_debugger();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Fatal error during ExitMsg!\nException: %s\n", error.what());
    }
    // Outside the try block, so a caught exception while reporting still ends with code 1.
    // Destructors of the callers' local objects do not run.
    std::exit(1);
}

platform::MessageBoxResult ShowMessageBox(std::string_view caption, std::string_view text) {
    return platform::show_message_box(caption, text);
}
