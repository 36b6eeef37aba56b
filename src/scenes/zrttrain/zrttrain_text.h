// The train scene's typewriter text target and its laser.
//
//   ZrtTrainText text;                 // the greeting lines are filled here
//   text.setupText(music);             // font, 800 x 600 target, the text* and textLaser* tracks
//   text.makeLaser();                  // the radial blur (needs the main world's glow buffer later)
//   text.updateText(music);            // every frame that is not full-screen ASCII: draws the
//                                      // target again only when what it shows has changed
//   text.updateTextLaser(world, music);  // last of every full frame
//
// The target is shown only as a texture on the CRT monitor's screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scenes/zrttrain/screen_text.h"

class FBO;
class Music;
class Objects3D;
class Text;

namespace Effects {
class RadialBlur;
}

class ZrtTrainText {
public:
    ZrtTrainText();
    ~ZrtTrainText();
    ZrtTrainText(const ZrtTrainText&) = delete;
    ZrtTrainText& operator=(const ZrtTrainText&) = delete;

    void setupText(Music& music);
    void makeLaser();
    void updateText(Music& music);
    void updateTextLaser(Objects3D& world, Music& music);
    // Sets the text renderer's area (800 x 600 whatever the window).
    void resize();

    // Null before setupText.
    FBO* target() const noexcept { return target_.get(); }
    // How often the target has been drawn.
    int64_t targetDraws() const noexcept { return targetDraws_; }
    const std::vector<std::string>& lines() const noexcept { return lines_; }

private:
    // What the target shows: the lines typed so far, where and how large.
    struct Page {
        float x = 0.0f;
        float y = 0.0f;
        float step = 0.0f;
        float xScale = 0.0f;
        uint32_t faceSize = 0;
        std::vector<TypedLine> typed;

        bool operator==(const Page&) const = default;
    };

    std::unique_ptr<FBO> target_;
    Page page_;
    Page next_;  // this frame's page, compared with the one shown
    int64_t targetDraws_ = 0;
    uint32_t preparedSize_ = 0;  // the face size whose glyphs of every line are made
    std::unique_ptr<Text> text_;
    std::unique_ptr<Effects::RadialBlur> laser_;
    std::vector<std::string> lines_;
};
