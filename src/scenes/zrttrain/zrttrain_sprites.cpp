#include "scenes/zrttrain/zrttrain_sprites.h"

#include "objects3d/scene_node.h"

void ZrtTrainSprites::setupRastaField(Objects3D& /*spriteWorld*/, Music& /*music*/) {}
void ZrtTrainSprites::addRastaSprite(Objects3D& /*spriteWorld*/, const std::string& /*path*/) {}
void ZrtTrainSprites::updateRastaField(Objects3D& /*spriteWorld*/, Music& /*music*/) {}
