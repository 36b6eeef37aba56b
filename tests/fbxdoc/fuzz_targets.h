// Reads everything a loaded scene offers, the way a consumer would, so that damaged files reach
// every reader and getter (used by the fault-injection tests).
#pragma once

#include "fbxdoc/scene.h"

namespace fbxtest {

void exerciseScene(const fbxdoc::Scene& scene);

}  // namespace fbxtest
