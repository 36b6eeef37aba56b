/*
 * Turns a class name into a new scene through a table of callables. make_scene looks the name up,
 * runs the entry found and gives the caller sole ownership of the result. The table is built on
 * the first lookup and only read afterwards, so it is shared by all calls while each call makes
 * its own object. Calling init and planting the services stay with the caller.
 */
#include "scenes/scene_classes.h"

#include <functional>
#include <unordered_map>

#include "scenes/cubeformers/cubeformers.h"
#include "scenes/glowblobs/glowblobs.h"
#include "scenes/greetspinner/greetspinner.h"
#include "scenes/glowtext/glowtext.h"
#include "scenes/hypnotunnel/hypnotunnel.h"
#include "scenes/imagedisplay/imagedisplay.h"
#include "scenes/marlin23/marlin23.h"
#include "scenes/marlin23/marlin23text.h"
#include "scenes/modulators/modulators.h"
#include "scenes/oscilloscope/oscilloscope.h"
#include "scenes/pelko/pelko.h"
#include "scenes/quenby22/quenby22.h"
#include "scenes/quorl2025/quorl2025.h"
#include "scenes/rtballs/rtballs.h"
#include "scenes/rtboxes/rtboxes.h"
#include "scenes/rtglowshapes/rtglowshapes.h"
#include "scenes/scene.h"
#include "scenes/scene_gltf/scene_gltf.h"
#include "scenes/tz22earth/tz22earth.h"
#include "scenes/tz22fftplanet/tz22fftplanet.h"
#include "scenes/tz22knarrseparation/tz22knarrseparation.h"
#include "scenes/tz22newlaunch/tz22newlaunch.h"
#include "scenes/tz22planetribbons/tz22planetribbons.h"
#include "scenes/tz22probe5solo/tz22probe5solo.h"
#include "scenes/tz22spaceplankton/tz22spaceplankton.h"
#include "scenes/tz22starsystem/tz22starsystem.h"
#include "scenes/tz22text/tz22text.h"
#include "scenes/vantortext/vantortext.h"
#include "scenes/vh20text/vh20text.h"
#include "scenes/zrttrain/zrttrain.h"

namespace {

using SceneMaker = std::function<std::unique_ptr<Scene>()>;

// Every scene class joins this table with its factory (or its constructor) as it is built.
const std::unordered_map<std::string, SceneMaker>& scene_makers() {
    // Being local, the table is built when control first gets here, which makes it independent of
    // the order in which globals of other source files are initialised. The lambdas serve classes
    // constructed directly: each returns a unique_ptr to the derived class, which std::function
    // converts to the unique_ptr<Scene> of its signature. Keys must be unique, because a repeated
    // one would be dropped without an error.
    static const std::unordered_map<std::string, SceneMaker> makers{
        {"QUORL2025", [] { return std::make_unique<QUORL2025>(); }},
        {"ImageDisplay", makeImageDisplay},
        {"Oscilloscope", makeOscilloscope},
        {"Modulators", makeModulators},
        {"HypnoTunnel", makeHypnoTunnel},
        {"Quenby22", makeQuenby22},
        {"RtBalls", makeRtBalls},
        {"RtBoxes", makeRtBoxes},
        {"RtGlowShapes", makeRtGlowShapes},
        {"VantorText", makeVantorText},
        {"GlowBlobs", [] { return std::make_unique<GlowBlobs>(); }},
        {"GlowText", [] { return std::make_unique<GlowText>(); }},
        {"CubeFormers", makeCubeFormers},
        {"Marlin23", [] { return std::make_unique<Marlin23>(); }},
        {"Marlin23Text", makeMarlin23Text},
        {"PELKO_Intro", [] { return std::make_unique<PELKO_Intro>(); }},
        {"PELKO_The_Race", [] { return std::make_unique<PELKO_The_Race>(); }},
        {"PELKO_Greetings", [] { return std::make_unique<PELKO_Greetings>(); }},
        {"GLTF", [] { return std::make_unique<GLTF>(); }},
        {"ZRTTrain", makeZRTTrain},
        {"VH20Text", makeVH20Text},
        {"Tz22Earth", makeTz22Earth},
        {"Tz22Probe5Solo", makeTz22Probe5Solo},
        {"Tz22NewLaunch", makeTz22NewLaunch},
        {"Tz22KnarrSeparation", makeTz22KnarrSeparation},
        {"Tz22text", makeTz22text},
        {"Tz22PlanetRibbons", makeTz22PlanetRibbons},
        {"Tz22StarSystem", makeTz22StarSystem},
        {"GreetSpinner", makeGreetSpinner},
        {"Tz22SpacePlankton", makeTz22SpacePlankton},
        {"Tz22FftPlanet", makeTz22FftPlanet},
    };
    return makers;
}

}  // namespace

std::unique_ptr<Scene> make_scene(const std::string& className) {
    const auto& makers = scene_makers();
    const auto found = makers.find(className);
    // The name must match a key exactly, case included: "Tz22text" is found, while "Tz22Text"
    // reaches end() and gives null. No factory runs in that case.
    return found == makers.end() ? nullptr : found->second();
}
