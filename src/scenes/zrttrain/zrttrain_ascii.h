// The train scene's ASCII layer: an 80 x 50 character screen that shows either a rotozoomed tile
// with a large text sprite panning over it, or the ASCII fire, rendered into the ASCII engine's
// 640 x 600 frame buffer (for the CRT screen) or letterboxed over the whole view.
//
//   ZrtTrainAscii ascii;
//   ascii.makeEngine();                // needs GL
//   ascii.makeSprites(); ascii.makeFire();
//   ascii.fillCells(music);            // every frame, before render
//   ascii.render(true);                // to the screen, or false: into its frame buffer only
#pragma once

#include <cstdint>
#include <memory>

#include "util/ascii/asciifire.h"
#include "util/letterbox.h"

class AsciiEngine;
class FBO;
class Music;
class RawLoader;
class RotoZoom;

// The text sprite's window at a beat: column (int)((sin(b / 2) + 1) 110), row
// (int)((cos(0.704225373395827 b) + 1) 15); always inside the 300 x 80 sprite.
struct SpriteWindow {
    int32_t column = 0;
    int32_t row = 0;
};
SpriteWindow textSpriteWindow(double beat) noexcept;

class ZrtTrainAscii {
public:
    static constexpr const char* kTextSprite = "data/scenes/zrt20/textbigsprite/brumvale.raw";
    static constexpr int32_t kTextSpriteWidth = 300;
    static constexpr int32_t kTextSpriteHeight = 80;

    ZrtTrainAscii();
    ~ZrtTrainAscii();
    ZrtTrainAscii(const ZrtTrainAscii&) = delete;
    ZrtTrainAscii& operator=(const ZrtTrainAscii&) = delete;

    void makeEngine();
    void makeSprites();
    void makeFire();

    // The cells of this frame: the rotozoomer and the sprite when asciiScene is at least 0.5,
    // otherwise the fire (updateFireDecay).
    void fillCells(Music& music);
    void updateFireDecay(Music& music);
    // Draws the cells into the engine's frame buffer and, with toScreen, letterboxed into the bound
    // target at the viewport.
    void render(bool toScreen);
    void setViewport(const Letterbox& view);

    // Null before makeEngine.
    AsciiEngine* engine() const noexcept { return engine_.get(); }
    const FBO* frame() const noexcept;
    // The fire's heat output (all cold before the fire has burned).
    const FireIntensity& heat() const noexcept;

private:
    std::unique_ptr<AsciiEngine> engine_;
    std::unique_ptr<AsciiFire> fire_;
    std::unique_ptr<RotoZoom> roto_;
    std::unique_ptr<RawLoader> sprite_;
    FireIntensity coldHeat_{};
};
