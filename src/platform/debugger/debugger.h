// Debugger presence and breaking into it.
#pragma once

#include <string_view>

namespace platform {

// True when a tracer (a debugger) is attached to this process.
bool is_debugger_attached() noexcept;

// Stops in the attached debugger; does nothing when none is attached, so it never kills the process.
void break_into_debugger() noexcept;

// Reads the tracer's process id from the text of /proc/<pid>/status; 0 when there is none.
long tracer_pid_from_status(std::string_view status) noexcept;

}  // namespace platform
