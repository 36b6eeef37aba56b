// What a piece of work prints on standard output (the log's lines), for tests of what is logged.
//
//   const std::string printed = CapturedStdout([&] { text.SetFaceSize(40); });
#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

template <typename Work>
std::string CapturedStdout(Work work) {
    testing::internal::CaptureStdout();
    work();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
