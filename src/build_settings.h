// The constants a program is built with: the production (scene set) it plays, its data-file mode,
// whether it captures to AVI files and whether its message boxes wait for a user. Each program target gets its own generated definition
// (src/CMakeLists.txt).
#pragma once

#include <cstdint>

extern const int32_t kBuildSceneSet;
extern const int32_t kBuildDataFileMode;
extern const bool kBuildAviCapture;
// Message boxes print to standard error and never wait (a program that only scripts run).
extern const bool kBuildUnattended;
// End-to-end capture tests only: lighter filtering and the scenes' test sizes, for a software
// renderer (src/CMakeLists.txt).
extern const bool kBuildTestSizes;
