#include "util/log/exit_msg.h"

#include <unistd.h>

#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

TEST(ExitMsg, CaptionAndTextCarryFileLineAndMessage) {
    EXPECT_EQ(FatalErrorCaption("src/main.cpp", 42), "Error in file src/main.cpp:42");
    EXPECT_EQ(FatalErrorText("src/main.cpp", 42, "Assert failed"), "Error in file src/main.cpp:42:\nAssert failed");
}

// The log goes to standard output; the death test reads standard error, so the dying child sends
// its standard output there too.
void exitWithStdoutOnStderr(const char* message) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    ExitMsg("src/util/data/data.cpp", 17, message);
}

TEST(ExitMsgDeathTest, LogsTheTextAndExitsWithCodeOne) {
    EXPECT_EXIT(exitWithStdoutOnStderr("Assert failed"), testing::ExitedWithCode(1),
                R"(\[[0-9:]+\] Error in file src/util/data/data\.cpp:17:
Assert failed
)");
}

// Where standard output and standard error lead to one place (a terminal, one log file), the text
// comes once: the log line, without the printed copy of a message box that cannot show.
TEST(ExitMsgDeathTest, SaysItOnceWhereOutputAndErrorsGoTogether) {
    const auto once = [](const std::string& text) {
        const size_t first = text.find("Assert failed");
        return first != std::string::npos && text.find("Assert failed", first + 1) == std::string::npos;
    };
    EXPECT_EXIT(exitWithStdoutOnStderr("Assert failed"), testing::ExitedWithCode(1), testing::Truly(once));
}

TEST(ExitMsgDeathTest, PrintsBracesOfTheMessageLiterally) {
    EXPECT_EXIT(exitWithStdoutOnStderr("bad {} value {:x}"), testing::ExitedWithCode(1),
                R"(Error in file src/util/data/data\.cpp:17:
bad \{\} value \{:x\})");
}

TEST(ExitMsgDeathTest, ContextsAliveAtTheExitAreNamedAfterTheMessage) {
    EXPECT_EXIT(
        {
            { const FatalContext gone("loading the scenes"); }
            const FatalContext outer("starting the production");
            const FatalContext inner("importing data/models/car.fbx");
            exitWithStdoutOnStderr("Assert failed");
        },
        testing::ExitedWithCode(1), R"(Error in file src/util/data/data\.cpp:17:
Assert failed
While starting the production
While importing data/models/car\.fbx
)");
}

TEST(ExitMsgDeathTest, FormattingOverloadFormatsFirst) {
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            ExitMsg("src/main.cpp", 99, "GLEW Error: {} ({})", "Missing GL version", uint64_t{18446744073709551615u});
        },
        testing::ExitedWithCode(1), R"(Error in file src/main\.cpp:99:
GLEW Error: Missing GL version \(18446744073709551615\))");
}

TEST(ExitMsgDeathTest, ShowsTheErrorBoxWithItsCaption) {
    // In test builds the box prints its caption and text on standard error instead of waiting.
#ifdef BRV_UNATTENDED
    EXPECT_EXIT(ExitMsg("src/main.cpp", 5, "boom"), testing::ExitedWithCode(1),
                R"(\[message box\] Error in file src/main\.cpp:5
Error in file src/main\.cpp:5:
boom)");
#else
    GTEST_SKIP() << "an attended build shows a real box";
#endif
}

}  // namespace
