// VH20Text: the caption scene of the train production. Prints the pair of lines that "textScene"
// picks (two thresholds, 0.5 and 1.5) with an outline font over the other scenes' picture
// (rgb_captions.h).
#pragma once

#include <memory>

#include "scenes/rgb_captions.h"
#include "scenes/scene.h"

class Text;

// The pair for a caption track value: below 0.5 (and NaN) two credited handles, from 0.5 the
// additional graphics credit, from 1.5 the title pair.
CaptionPair vh20_caption_pair(float scene);

class VH20Text : public Scene {
public:
    static constexpr const char* kFontFile = "data/common/fonts/GeosansLight.ttf";

    VH20Text();
    ~VH20Text() override;

    void init() override;
    void draw() override;
    // Stores the size; the text area follows when both sides are at least 2 pixels.
    void resize(int width, int height) override;

private:
    std::unique_ptr<Text> text_;
};

std::unique_ptr<Scene> makeVH20Text();
