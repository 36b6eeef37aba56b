#include "scenes/zrttrain/zrttrain_crt.h"

void ZrtTrainCrt::setupCrt(Objects3D& /*world*/, Music& /*music*/) {}
void ZrtTrainCrt::updateCrt(Objects3D& /*world*/, Music& /*music*/, const FBO* /*textTarget*/,
                            const FBO* /*asciiFrame*/) {}
