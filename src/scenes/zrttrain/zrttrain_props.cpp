#include "scenes/zrttrain/zrttrain_props.h"

#include "objects3d/scene_node.h"
#include "util/texture/texture.h"

void ZrtTrainProps::setupFloor(Objects3D& /*world*/, Music& /*music*/) {}
void ZrtTrainProps::setupClowns(Objects3D& /*world*/, Music& /*music*/) {}
void ZrtTrainProps::setupTrain(Objects3D& /*world*/, Music& /*music*/) {}
void ZrtTrainProps::setupRecycling(Objects3D& /*world*/, Music& /*music*/) {}
void ZrtTrainProps::updateLightBox(Objects3D& /*world*/, Music& /*music*/, const glm::vec3& /*lightPosition*/) {}
void ZrtTrainProps::updateClowns(Objects3D& /*world*/, Music& /*music*/) {}
void ZrtTrainProps::updateRecycling(Objects3D& /*world*/, Music& /*music*/) {}
void ZrtTrainProps::updateTrain(Objects3D& /*world*/, Music& /*music*/) {}
std::shared_ptr<Texture> ZrtTrainProps::loadAsphaltAoTexture() { return nullptr; }
std::shared_ptr<Texture> ZrtTrainProps::loadAsphaltRoughnessTexture() { return nullptr; }
