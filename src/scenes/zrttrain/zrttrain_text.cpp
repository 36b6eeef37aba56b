#include "scenes/zrttrain/zrttrain_text.h"

#include "effects/radialblur.h"
#include "util/fbo/fbo.h"
#include "util/text/text.h"

ZrtTrainText::ZrtTrainText() = default;
ZrtTrainText::~ZrtTrainText() = default;

void ZrtTrainText::setupText(Music& /*music*/) {}
void ZrtTrainText::makeLaser() {}
void ZrtTrainText::updateText(Music& /*music*/) {}
void ZrtTrainText::updateTextLaser(Objects3D& /*world*/, Music& /*music*/) {}
void ZrtTrainText::resize() {}
