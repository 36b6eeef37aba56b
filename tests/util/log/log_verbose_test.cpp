// The verbose log form as a build with BRV_VERBOSE_LOG compiles it, whatever this build's switch:
// a program of its own, so that no other unit sees the other form.
#ifndef BRV_VERBOSE_LOG
#define BRV_VERBOSE_LOG 1
#endif

#include <string>

#include <gtest/gtest.h>

#include "util/log/log.h"

namespace {

std::string captureLine(void (*write)()) {
    testing::internal::CaptureStdout();
    write();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(LogVerboseForm, FormatsLikeLogLineAndPrintsAPlainMessageAsItStands) {
    const std::string formatted = captureLine([] {
        const std::string name = "x.png";
        LogVerbose("  Loaded {} ({}x{} {}bpp)", name, 4, 2, 32u);
    });
    EXPECT_NE(formatted.find("  Loaded x.png (4x2 32bpp)\n"), std::string::npos) << formatted;
    const std::string plain = captureLine([] { LogVerbose("  created {} buffer object"); });
    EXPECT_NE(plain.find("  created {} buffer object\n"), std::string::npos) << plain;
}

}  // namespace
