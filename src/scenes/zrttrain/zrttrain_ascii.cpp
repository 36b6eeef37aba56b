/*
 * Fills a character screen with one of two pictures per frame and passes drawing on to the engine.
 * The engine has to be made first, because the rotozoomer, the sprite and the fire are all built
 * on its pointer, and all of them must exist before the first fillCells. The frame buffer and the
 * fire's heat stay owned here and are only lent out to other parts of the scene.
 */
#include "scenes/zrttrain/zrttrain_ascii.h"

#include <cmath>

#include "util/ascii/asciiengine.h"
#include "util/ascii/rawloader.h"
#include "util/ascii/rotozoom.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"

SpriteWindow textSpriteWindow(double beat) noexcept {
    // The offsets run over 0..220 and 0..30: the sprite's spare width and height past 80 x 50.
    return {static_cast<int32_t>((std::sin(beat * 0.5) + 1.0) * 110.0),
            static_cast<int32_t>((std::cos(beat * 0.704225373395827) + 1.0) * 15.0)};
}

ZrtTrainAscii::ZrtTrainAscii() = default;
ZrtTrainAscii::~ZrtTrainAscii() = default;

void ZrtTrainAscii::makeEngine() { engine_ = std::make_unique<AsciiEngine>(); }

void ZrtTrainAscii::makeSprites() {
    roto_ = std::make_unique<RotoZoom>(engine_.get());
    sprite_ = std::make_unique<RawLoader>(engine_.get(), kTextSprite, kTextSpriteWidth, kTextSpriteHeight);
}

void ZrtTrainAscii::makeFire() { fire_ = std::make_unique<AsciiFire>(engine_.get()); }

void ZrtTrainAscii::fillCells(Music& music) {
    if (music.get_value("asciiScene") >= 0.5f) {
        engine_->clear();
        roto_->render();
        const SpriteWindow window = textSpriteWindow(music.get_beats());
        sprite_->drawToAscii(window.column, window.row);
    } else {
        updateFireDecay(music);
    }
}

void ZrtTrainAscii::updateFireDecay(Music& music) {
    engine_->clear();
    fire_->decay = music.get_value("fireDecay");
    fire_->decayTarget = music.get_value("fireDecayTarget");
    // The track counts in thousandths: a value of 5 gives a speed of 0.005.
    fire_->decaySpeed = static_cast<double>(music.get_value("fireDecaySpeed")) * 0.001;
    // With the burn off the fire is not advanced, so nothing is put into the cleared cells, and
    // heat() still hands out the fire's own intensity rather than coldHeat_.
    if (music.get_value("fireBurn") > 0.5f) {
        fire_->update();
    }
}

void ZrtTrainAscii::render(bool toScreen) { engine_->render(toScreen); }

void ZrtTrainAscii::setViewport(const Letterbox& view) {
    // A viewport that arrives before makeEngine is dropped, not remembered, so another call is
    // needed once the engine exists.
    if (!engine_) {
        return;
    }
    engine_->viewportX = view.x;
    engine_->viewportY = view.y;
    engine_->viewportWidth = view.width;
    engine_->viewportHeight = view.height;
}

const FBO* ZrtTrainAscii::frame() const noexcept { return engine_ ? engine_->fbo.get() : nullptr; }

const FireIntensity& ZrtTrainAscii::heat() const noexcept { return fire_ ? fire_->intensity : coldHeat_; }
