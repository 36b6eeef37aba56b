// Tz22text: the caption scene of production 8. Prints the pair of lines that "textScene" picks
// (tz22_captions.h) with an outline font over the other scenes' picture.
#pragma once

#include <memory>

#include "scenes/scene.h"

class Text;

class Tz22text : public Scene {
public:
    static constexpr const char* kFontFile = "data/common/fonts/SegUIVar.ttf";

    Tz22text();
    ~Tz22text() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

private:
    std::unique_ptr<Text> text_;
};

std::unique_ptr<Scene> makeTz22text();
