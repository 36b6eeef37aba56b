// The two constants a program is built with: the production (scene set) it plays and its
// data-file mode. Each program target gets its own generated definition (src/CMakeLists.txt).
#pragma once

#include <cstdint>

extern const int32_t kBuildSceneSet;
extern const int32_t kBuildDataFileMode;
