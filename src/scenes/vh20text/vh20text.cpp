#include "scenes/vh20text/vh20text.h"

void VH20Text::init() {}
void VH20Text::draw() {}

std::unique_ptr<Scene> makeVH20Text() { return std::make_unique<VH20Text>(); }
