#include "platform/message_box/message_box.h"

#include <gtest/gtest.h>

namespace {

// Test builds never show a box: the caption and text go to standard error and the first button
// answers.
TEST(MessageBox, UnattendedBoxPrintsAndAnswersFirstButton) {
    using platform::MessageBoxButtons;
    using platform::MessageBoxResult;
    testing::internal::CaptureStderr();
    const MessageBoxResult result = platform::show_message_box("Warning", "Something odd", MessageBoxButtons::OkCancel);
    const std::string printed = testing::internal::GetCapturedStderr();
#ifdef BRV_UNATTENDED
    EXPECT_EQ(result, MessageBoxResult::Ok);
    EXPECT_NE(printed.find("Warning"), std::string::npos);
    EXPECT_NE(printed.find("Something odd"), std::string::npos);
#else
    (void)result;
    GTEST_SKIP() << "an attended build shows real boxes";
#endif
    EXPECT_EQ(platform::default_message_box_result(MessageBoxButtons::YesNo), MessageBoxResult::Yes);
    EXPECT_EQ(platform::default_message_box_result(MessageBoxButtons::Ok), MessageBoxResult::Ok);
}

}  // namespace
