/*
 * Renders two caption lines into separate frame buffers and adds both to the current picture.
 * init() opens the tracks and builds the fonts, buffers and shaders; draw() then calls
 * drawCaptions() once per buffer and composites the two results with a different shader for each.
 * Text, colour, position and glow are read from the music tracks on each draw, so no animation
 * state is kept here.
 */
#include "scenes/glowtext/glowtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include <FTGL/ftgl.h>
#include <GL/glew.h>
#include <glm/vec3.hpp>

#include "effects/postproc_chain.h"
#include "scenes/face_sizes.h"
#include "util/color.h"
#include "util/fbo/fbo.h"
#include "util/float_to_int.h"
#include "util/log/exit_msg.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/text/text.h"

namespace {

constexpr uint32_t kFontLoadSize = 512;
constexpr int32_t kBufferSize = 512;

struct TrackDefault {
    std::string name;
    float value;
};
// Each value is an index into the table in tracks(), so the two must keep the same order. Swapping
// entries in one of them would silently read another track.
enum Track {
    kScene, kFade, kFade2, kY, kX, kY2, kX2, kSize, kScaleX, kColH, kColS, kColL, kCol2H, kCol2S, kCol2L,
    kFont, kFont2, kGlowSamples, kGlowScale, kGlowIntensity, kTrackCount
};
const std::array<TrackDefault, kTrackCount>& tracks() {
    // Built on first use because the names are std::string. An entry missing from the list would
    // compile as an empty name with value 0.
    static const std::array<TrackDefault, kTrackCount> table{{
        {"textScene", 0}, {"textFade", 1}, {"textFade2", 1}, {"textY", 0.12f}, {"textX", 0.6f}, {"textY2", 0.02f},
        {"textX2", 0.6f}, {"textSize", 64}, {"textScaleX", 1}, {"textColH", 1}, {"textColS", 1}, {"textColL", 1},
        {"text2ColH", 1}, {"text2ColS", 1}, {"text2ColL", 1}, {"textFont", 0}, {"textFont2", 0},
        {"textGlowSamples", 20}, {"textGlowScale", 1}, {"textGlowIntensity", 1},
    }};
    return table;
}

float value(const Music& music, Track track) { return music.get_value(tracks()[track].name); }

}  // namespace

std::pair<std::string_view, std::string_view> captionLines(float scene) {
    // Truncation sends everything between -1 and 1, both excluded, to case 0; values from 3 up or
    // from -1 down reach the default. The views point at string literals, so they stay valid after
    // the return.
    switch (truncate_to_int(scene)) {
        case 0: return {"Crate Away", "Crate Away"};
        case 1: return {"Fuck It", "Fuck It"};
        case 2: return {"Something else", "Entirely"};
        default: return {"Placeholder text", "is placeholding"};
    }
}

size_t captionFontIndex(float track, size_t count) {
    // An empty list has no last index, and clamp needs its upper bound to be no less than its
    // lower one. With two fonts, 1.9 gives 1, 7 gives 1 and -3 gives 0.
    if (count == 0) return 0;
    const int64_t index = truncate_to_int(track);
    return static_cast<size_t>(std::clamp<int64_t>(index, 0, static_cast<int64_t>(count) - 1));
}

GlowText::GlowText() = default;
// Defined here, where Text, FBO and ShaderProgram are complete types; the header only declares
// them, and unique_ptr needs the full type to delete its object.
GlowText::~GlowText() = default;

void GlowText::init() {
    // The order matters: font track value 0 selects the outline font and 1 the buffer font.
    texts_.push_back(std::make_unique<Text>(kFontFile, kFontLoadSize, Text::kOutlineFont));
    texts_.push_back(std::make_unique<Text>(kFontFile, kFontLoadSize, Text::kBufferFont));
    for (const TrackDefault& track : tracks()) {
        music->open_track(track.name, track.value, true);
    }
    for (const std::unique_ptr<Text>& text : texts_) prepare_face_sizes(*text, *music, tracks()[kSize].name);
    material_.load(kMaterialFile, true, true, GL_LINEAR, GL_LINEAR);
    glowTextProgram_ = std::make_unique<ShaderProgram>("data/scenes/glowtext/", "glowtext.vert", "glowtext.frag");
    glowProgram_ = std::make_unique<ShaderProgram>("data/scenes/glowtext/glowtext.vert",
                                                   "data/objects3d/shaders/glow.frag");
    for (int i = 0; i < 2; ++i) {
        buffers_.push_back(std::make_unique<FBO>(kBufferSize, kBufferSize, FBOTypeDepthBufferRGBA8, 0));
    }
}

void GlowText::resize(int newWidth, int newHeight) {
    Scene::resize(newWidth, newHeight);
    // A side of 0 or 1 leaves the text with its former shape, while the buffers below take the new
    // size either way.
    if (static_cast<uint32_t>(newWidth) >= 2 && static_cast<uint32_t>(newHeight) >= 2) {
        for (const std::unique_ptr<Text>& text : texts_) text->Reshape(newWidth, newHeight);
    }
    for (const std::unique_ptr<FBO>& buffer : buffers_) buffer->resize(newWidth, newHeight);
}

void GlowText::drawCaptions(int32_t id) {
    if (id != 1 && id != 2) ExitMsg(__FILE__, __LINE__, "Invalid text id {}", id);
    const bool first = id == 1;
    const auto [line1, line2] = captionLines(value(*music, kScene));
    const float fade = value(*music, first ? kFade : kFade2);
    const glm::vec3 rgb = first ? hsl_to_rgb(glm::vec3(value(*music, kColH), value(*music, kColS), value(*music, kColL)))
                                : hsl_to_rgb(glm::vec3(value(*music, kCol2H), value(*music, kCol2S),
                                                       value(*music, kCol2L)));
    Text& text = *texts_.at(captionFontIndex(value(*music, first ? kFont : kFont2), texts_.size()));
    text.SetGLState();
    // The lower bound of 1 also keeps a negative track value from wrapping to a huge unsigned
    // size.
    text.SetFaceSize(static_cast<uint32_t>(std::max(truncate_to_int(value(*music, kSize)), 1)));
    // The fade scales colour and alpha alike: white at fade 0.5 is drawn as 0.5 in all four
    // channels.
    glColor4f(rgb.r * fade, rgb.g * fade, rgb.b * fade, fade);
    // Printed by length: the caption's view is not terminated, and a copy would allocate every frame.
    const std::string_view line = first ? line1 : line2;
    text.PrintAt(value(*music, first ? kX : kX2), value(*music, first ? kY : kY2), value(*music, kScaleX), "%.*s",
                 static_cast<int>(line.size()), line.data());
}

void GlowText::draw() {
    FBO& lineOne = *buffers_.at(0);
    FBO& lineTwo = *buffers_.at(1);
    // The clear colour is OpenGL state, so it is set ahead of the bind it is meant for: alpha 0
    // for the first buffer, alpha 1 for the second.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    lineOne.bind(true);
    drawCaptions(1);
    lineOne.unbind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    lineTwo.bind(true);
    drawCaptions(2);
    lineTwo.unbind();

    glEnable(GL_BLEND);
    // Adds the source colour times its alpha to what is already there, so a black fragment changes
    // nothing, even at alpha 1. It is set after both captions are printed and thus applies to the
    // composite.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glowTextProgram_->Bind();
    glowTextProgram_->SetUniformInt("u_TextSampler", 0);
    glowTextProgram_->SetUniformInt("u_MaterialSampler", 1);
    // The material goes on unit 1 to match u_MaterialSampler; u_TextSampler reads unit 0.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, material_._texture_id);
    Effects::draw_buffer_quad(lineOne);

    glowProgram_->Bind();
    glowProgram_->SetUniformInt("u_GlowSamples", truncate_to_int(value(*music, kGlowSamples)));
    glowProgram_->SetUniformFloat("u_GlowScale", value(*music, kGlowScale));
    glowProgram_->SetUniformFloat("u_GlowIntensity", value(*music, kGlowIntensity));
    Effects::draw_buffer_quad(lineTwo);
}
