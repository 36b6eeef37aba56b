/*
 * Decides whether a tracer is attached by reading the kernel's status text for this process, and
 * raises SIGTRAP only in that case. Parsing works on plain text, apart from the file read.
 */
#include "platform/debugger/debugger.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {

long tracer_pid_from_status(std::string_view status) noexcept {
    constexpr std::string_view kKey = "TracerPid:";
    const auto position = status.find(kKey);
    if (position == std::string_view::npos) {
        return 0;
    }
    // The copy gives strtol a terminated string: "TracerPid:\t1234\n" yields 1234, as strtol skips
    // the tab and stops at the newline.
    const std::string value(status.substr(position + kKey.size(), 32));
    return std::strtol(value.c_str(), nullptr, 10);
}

bool is_debugger_attached() noexcept {
    try {
        std::ifstream file("/proc/self/status");
        const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return tracer_pid_from_status(status) != 0;
    } catch (...) {
        return false;
    }
}

void break_into_debugger() noexcept {
    if (is_debugger_attached()) {
        std::raise(SIGTRAP);
    }
}

}  // namespace platform
