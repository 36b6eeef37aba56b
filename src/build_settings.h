// The constants a program is built with: the production (scene set) it plays, its data-file mode
// and whether it captures to AVI files. Each program target gets its own generated definition
// (src/CMakeLists.txt).
#pragma once

#include <cstdint>

extern const int32_t kBuildSceneSet;
extern const int32_t kBuildDataFileMode;
extern const bool kBuildAviCapture;
