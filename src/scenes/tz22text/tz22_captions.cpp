/*
 * Turns the caption tracks into a frame ready to print. The scene track selects a row of a fixed
 * table, the colour tracks give one RGB value for both lines, and the remaining tracks supply
 * size, stretch, places and fades. Nothing is kept between calls, so a frame depends only on the
 * current track values.
 */
#include "scenes/tz22text/tz22_captions.h"

#include <array>

#include <glm/vec3.hpp>

#include "util/color.h"
#include "util/music/music.h"
#include "util/float_to_int.h"

namespace {

constexpr const char* kPlanetName = "Vashti";
constexpr const char* kCredits = "quenby droskel kestrel vimmer";

// The row index is the textScene value, so inserting or reordering rows changes which captions
// existing track values show. Rows 2 and 4 are deliberately equal entries at different values.
constexpr std::array<CaptionPair, 12> kPairs{{
    {"Launch Facility", "Brumvale Space Agency"},
    {"Interstellar Probe BSA-P1", "Leaving Earth"},
    {kPlanetName, "MIDI-class gas giant"},
    {"Space Plankton Phenomena", "Unknown origin"},
    {kPlanetName, "MIDI-class gas giant"},
    {"Harrow Drift", "Unable to determine ring vibration source"},
    {"RS-8025", "Deep Space Network relay station"},
    {"Brumvale Skyward", "End of communication range"},
    {kCredits, "out of time at Tarn Hollow 2022"},
    {kCredits, "out of time at QUORL 2022"},
    {kCredits, "out of time at Tarn Hollow 2023"},
    {kCredits, "mid to low tier at QUORL 2023"},
}};

}  // namespace

const std::vector<SceneTrack>& tz22_caption_tracks() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<SceneTrack> kTracks{
        {"textScene", 0.0f}, {"textFade", 1.0f},    {"textFade2", 1.0f}, {"textY", 0.12f},
        {"textX", 0.6f},     {"textY2", 0.02f},     {"textX2", 0.6f},    {"textSize", 64.0f},
        {"textScaleX", 1.0f}, {"textColH", 1.0f},   {"textColS", 1.0f},  {"textColL", 1.0f},
    };
    return kTracks;
}

CaptionPair tz22_caption_pair(float scene) {
    // Truncation goes towards zero: 2.9 picks row 2, and -0.5 picks row 0 rather than the
    // placeholder.
    const int32_t row = truncate_to_int(scene);
    // Checked while still signed, as a negative row would become a huge index after the cast to
    // size_t.
    if (row < 0 || row >= static_cast<int32_t>(kPairs.size())) {
        return {"Placeholder text", "is placeholding"};
    }
    return kPairs[static_cast<size_t>(row)];
}

CaptionFrame tz22_caption_frame(const Music& music) {
    const auto value = [&music](const char* name) { return music.get_value(name); };
    const CaptionPair pair = tz22_caption_pair(value("textScene"));
    const glm::vec3 rgb = hsl_to_rgb(glm::vec3(value("textColH"), value("textColS"), value("textColL")));
    CaptionFrame frame;
    frame.faceSize = caption_face_size(value("textSize"));
    frame.xScale = value("textScaleX");
    // The fade goes into alpha alone and rgb keeps its full strength, so the two lines can fade
    // separately while sharing one colour.
    frame.first = {pair.first, {value("textX"), value("textY")}, glm::vec4(rgb, value("textFade"))};
    frame.second = {pair.second, {value("textX2"), value("textY2")}, glm::vec4(rgb, value("textFade2"))};
    return frame;
}
