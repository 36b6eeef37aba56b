/*
 * Feeds literal status text to the parser, where a missing TracerPid line gives 0, as an untraced
 * process does.
 */
#include "platform/debugger/debugger.h"

#include <gtest/gtest.h>

namespace {

TEST(Debugger, ReadsTracerPidFromStatus) {
    EXPECT_EQ(platform::tracer_pid_from_status("Name:\tx\nTracerPid:\t0\nUid:\t0\n"), 0);
    EXPECT_EQ(platform::tracer_pid_from_status("Name:\tx\nTracerPid:\t4242\nUid:\t0\n"), 4242);
    EXPECT_EQ(platform::tracer_pid_from_status("Name:\tx\n"), 0);
}

TEST(Debugger, BreakWithoutDebuggerDoesNothing) {
    // An attached debugger would stop at the break.
    if (platform::is_debugger_attached()) {
        GTEST_SKIP() << "running under a debugger";
    }
    platform::break_into_debugger();
    SUCCEED();
}

}  // namespace
