// Marlin23Text: a pair of caption lines over the picture, chosen by "textScene" (truncated), each
// printed as a grey copy at its place and a coloured copy offset right and up by
// "textShadowOffset" percent of the height.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include <glm/vec3.hpp>

#include "scenes/scene.h"

class Text;
struct TextStyle;

// The two lines for a "textScene" value: rows 0 to 2, anything else the placeholder pair.
std::pair<std::string_view, std::string_view> marlinCaptionLines(float scene);

// A line's style: grey at a quarter of the lightness at (x, y), the HSL colour offset from it.
TextStyle marlinCaptionStyle(float x, float y, float xScale, const glm::vec3& hsl, float alpha, float offset);

class Marlin23Text : public Scene {
public:
    static constexpr const char* kFontFile = "data/common/fonts/agencyr.ttf";

    Marlin23Text();
    ~Marlin23Text() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

private:
    std::unique_ptr<Text> text_;
};

std::unique_ptr<Scene> makeMarlin23Text();
