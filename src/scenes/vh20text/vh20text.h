// VH20Text: the caption scene of production 7. Prints the pair of lines that "textScene" picks
// over the other scenes' picture.
#pragma once

#include <memory>

#include "scenes/scene.h"

class VH20Text : public Scene {
public:
    void init() override;
    void draw() override;
};

std::unique_ptr<Scene> makeVH20Text();
