#include "scenes/zrttrain/zrttrain_text.h"

#include <utility>

#include <GL/glew.h>

#include "effects/radialblur.h"
#include "objects3d/objects3d.h"
#include "scenes/face_sizes.h"
#include "scenes/scene_tracks.h"
#include "scenes/zrttrain/screen_text.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/float_to_int.h"
#include "util/text/text.h"

namespace {

constexpr const char* kFontFile = "data/common/fonts/digital-7__mono_.ttf";
constexpr uint32_t kFontLoadSize = 256;
constexpr int32_t kTargetWidth = 800;
constexpr int32_t kTargetHeight = 600;

}  // namespace

ZrtTrainText::ZrtTrainText()
    : lines_{"Larkspur",      "Hollow Orbit", "Saltmarsh",   "Nightjar",    "Copperline",  "Ferrocene",  "Tidewater",
             "Glasshouse",    "Ninefold",     "Rustbelt",    "Lumenhaus",   "Quietzone",   "Cinder Nine", "Polyfjord",
             "Moth & Lamp",   "Vector Vale",  "Silt",        "Northbound",  "Kiln",        "Amberfall"} {}
ZrtTrainText::~ZrtTrainText() = default;

void ZrtTrainText::setupText(Music& music) {
    text_ = std::make_unique<Text>(kFontFile, kFontLoadSize, Text::kOutlineFont);
    target_ = std::make_unique<FBO>(kTargetWidth, kTargetHeight, FBOTypeDepthBufferRGBA8NoMipmaps, 0);
    static const std::vector<SceneTrack> kTracks{
        {"textX", 0.0f},          {"textY", 0.0f},         {"textDistY", 0.1f},         {"textScaleX", 1.0f},
        {"textSize", 20.0f},      {"textStart", 0.0f},     {"textProg", 0.0f},          {"textLaserOn", 0.0f},
        {"textLaserAlpha", 1.0f}, {"textLaserStepSize", 1.0f}, {"textLaserIterations", 100.0f},
    };
    open_scene_tracks(music, kTracks);
    prepare_face_sizes(*text_, music, "textSize");
    // A typed row per line at most, in both pages: the typing itself never grows them.
    page_.typed.reserve(lines_.size());
    next_.typed.reserve(lines_.size());
}

void ZrtTrainText::makeLaser() {
    laser_ = std::make_unique<Effects::RadialBlur>();
}

void ZrtTrainText::resize() {
    text_->Reshape(kTargetWidth, kTargetHeight);
}

void ZrtTrainText::updateText(Music& music) {
    const int32_t size = truncate_to_int(music.get_value("textSize"));
    next_.x = music.get_value("textX");
    next_.y = music.get_value("textY");
    next_.step = music.get_value("textDistY");
    next_.xScale = music.get_value("textScaleX");
    // A size below 1 would reach the font as a huge unsigned size: keep the last one then.
    next_.faceSize = size >= 1 ? static_cast<uint32_t>(size) : page_.faceSize;
    typewriter(lines_, music.get_value("textStart"), music.get_value("textProg"), next_.typed);
    // The picture depends on nothing else: an unchanged page keeps the target as it is.
    if (targetDraws_ > 0 && next_ == page_) return;
    std::swap(page_, next_);  // both keep their line storage for the frames to come
    ++targetDraws_;

    target_->bind(true);
    text_->SetGLState();
    if (page_.faceSize >= 1) text_->SetFaceSize(page_.faceSize);
    // The typewriter shows new characters frame after frame: their glyphs are made in one go.
    if (page_.faceSize != preparedSize_) {
        for (const std::string& line : lines_) text_->Prepare(line);
        preparedSize_ = page_.faceSize;
    }
    glColor4f(0.2f, 1.0f, 0.2f, 1.0f);
    for (const TypedLine& typed : page_.typed) {
        // The line is an argument, as typed; a "%" in a greeting would be a conversion in the format.
        text_->PrintAt(page_.x, page_.y + page_.step * static_cast<float>(typed.row), page_.xScale, "%.*s",
                       static_cast<int>(typed.chars), lines_[typed.line].c_str());
    }
    target_->unbind();
    target_->generate_mipmaps();
}

void ZrtTrainText::updateTextLaser(Objects3D& world, Music& music) {
    if (!(music.get_value("textLaserOn") > 0.5f)) return;
    laser_->texture = world._glow_fbo && !world._glow_fbo->_textures.empty() ? world._glow_fbo->_textures[0] : nullptr;
    laser_->iterationsMode = true;
    laser_->params.w = laser_iterations(music.get_value("textLaserIterations"));
    laser_->params.z = music.get_value("textLaserStepSize");
    laser_->colour = {1.0f, 1.0f, 1.0f, music.get_value("textLaserAlpha")};
    laser_->render(music.get_beats());
}
