/*
 * Looks up a production number in a fixed table that is built on the first call and then lives as
 * long as the process, so returned references stay valid.
 */
#include "scenes/productions.h"

#include <map>

const std::vector<std::string>& production_scene_classes(int32_t production) {
    // Inserting a name mid-list renumbers the scenes after it: in production 5, Oscilloscope is
    // scene 3.
    static const std::map<int32_t, std::vector<std::string>> productions = {
        {0, {"GLTF"}},
        {3, {"RtGlowShapes", "RtBoxes", "VantorText"}},
        {4, {"RtGlowShapes", "RtBoxes", "VantorText", "HypnoTunnel", "RtBalls"}},
        {5, {"Quenby22", "RtGlowShapes", "RtBoxes", "Oscilloscope", "Modulators"}},
        {6, {"CubeFormers"}},
        {7, {"ZRTTrain", "ImageDisplay", "VH20Text"}},
        {8,
         {"Tz22text", "Tz22NewLaunch", "Tz22KnarrSeparation", "Tz22PlanetRibbons", "Tz22StarSystem", "GreetSpinner",
          "Tz22SpacePlankton", "Tz22Probe5Solo", "Tz22Earth", "Tz22FftPlanet"}},
        {9, {"GlowBlobs", "GlowText"}},
        {10, {"Marlin23", "Marlin23Text"}},
        {11, {"QUORL2025", "ImageDisplay", "Modulators"}},
        {12, {"PELKO_Intro", "PELKO_The_Race", "PELKO_Greetings"}},
    };
    // The function returns a reference, so the empty answer needs static storage too.
    static const std::vector<std::string> none;
    const auto found = productions.find(production);
    return found == productions.end() ? none : found->second;
}
