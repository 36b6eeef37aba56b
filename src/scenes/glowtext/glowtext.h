// GlowText: two caption lines printed into frame buffers of their own and added over the picture:
// line 1 through a shader that lights the text with a material texture, line 2 through the 3D
// renderer's glow shader. The track "textScene" chooses the pair of lines; "textFont" and
// "textFont2" choose between the outline and the texture-buffered kind of one font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "scenes/scene.h"
#include "util/texture/texture.h"

class FBO;
class ShaderProgram;
class Text;

// The two lines for a "textScene" value (truncated toward zero).
std::pair<std::string_view, std::string_view> captionLines(float scene);

// A font track value truncated toward zero and clamped to the list [0, count - 1].
size_t captionFontIndex(float track, size_t count);

class GlowText : public Scene {
public:
    static constexpr const char* kFontFile = "data/common/fonts/spaceage.ttf";
    static constexpr const char* kMaterialFile = "data/materials/dorrin07_pbr_material/textures/d880mat_baseColor.jpeg";

    GlowText();
    ~GlowText() override;

    void init() override;
    void draw() override;
    void resize(int width, int height) override;

    // Prints line 1 (id 1) or line 2 (id 2) into the bound frame buffer; any other id is fatal.
    void drawCaptions(int32_t id);

    // Read by tests.
    const std::vector<std::unique_ptr<FBO>>& buffers() const noexcept { return buffers_; }
    const std::vector<std::unique_ptr<Text>>& texts() const noexcept { return texts_; }

private:
    std::vector<std::unique_ptr<Text>> texts_;
    Texture material_;
    std::unique_ptr<ShaderProgram> glowTextProgram_;
    std::unique_ptr<ShaderProgram> glowProgram_;
    std::vector<std::unique_ptr<FBO>> buffers_;
};
