// The constants a program is built with: the production (scene set) it plays, its data-file mode,
// whether it captures to AVI files, whether its message boxes wait for a user and whether it is a
// capture test's lighter build. Each program target gets its own generated definition
// (src/CMakeLists.txt).
#pragma once

#include <cstdint>

extern const int32_t kBuildSceneSet;
extern const int32_t kBuildDataFileMode;
extern const bool kBuildAviCapture;
// Message boxes print to standard error and never wait (a program that only scripts run).
extern const bool kBuildUnattended;
// A capture test's build: settings too costly for a software renderer are lowered (main.cpp).
extern const bool kBuildTestSizes;
