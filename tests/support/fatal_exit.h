// Death-test helper: the engine's fatal exit logs to standard output, while GoogleTest's death
// tests match standard error, so the dying child sends its standard output there too.
//
//   EXPECT_EXIT(DieWithStdoutOnStderr([&] { CheckNearFar(-1.0f, 5.0f); }), testing::ExitedWithCode(1),
//               "Invalid znear/zfar of -1/5");
#pragma once

#include <unistd.h>

#include <utility>

template <typename Action>
void DieWithStdoutOnStderr(Action&& action) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::forward<Action>(action)();
}
