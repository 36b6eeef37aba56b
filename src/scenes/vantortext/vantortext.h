// VantorText: the caption scene of the quenby productions. Prints the pair of lines that
// "textScene" picks with an outline font over the other scenes' picture (rgb_captions.h).
#pragma once

#include <memory>

#include "scenes/rgb_captions.h"
#include "scenes/scene.h"

class Text;

// The pair for a caption track value: below 0.5 (and NaN) the title pair, from 0.5 on the credits.
CaptionPair vantor_caption_pair(float scene);

class VantorText : public Scene {
public:
    static constexpr const char* kFontFile = "data/common/fonts/GeosansLight.ttf";

    VantorText();
    ~VantorText() override;

    void init() override;
    void draw() override;
    // Stores the size; the text area follows when both sides are at least 2 pixels.
    void resize(int width, int height) override;

private:
    std::unique_ptr<Text> text_;
};

std::unique_ptr<Scene> makeVantorText();
