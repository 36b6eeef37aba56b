// VantorText: the caption scene of the quenby productions. Prints the pair of lines that
// "textScene" picks (vantor_captions.h) with an outline font over the other scenes' picture.
#pragma once

#include <memory>

#include "scenes/scene.h"

class Text;
struct CaptionFrame;

// Sets the frame's face size (a size of 0 keeps the last one) and prints its two lines, each in its
// colour, after Text::SetGLState: what every caption scene of this kind draws.
void printCaptionFrame(Text& text, const CaptionFrame& frame);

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
