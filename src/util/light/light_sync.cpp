// The common light tracks applied to a light.
#include "util/light/light.h"
#include "util/music/music.h"

// Reads all nine tracks before touching the light, so no default of LightTrackValues reaches it;
// the second triple is hue, saturation and lightness, in that order.
void UpdateLightFromSync(Light& light, float scale, Music& music) {
    LightTrackValues values;
    values.position = music.get_vec3("lightX", "lightY", "lightZ");
    values.hsl = music.get_vec3("lightH", "lightS", "lightL");
    values.intensity = music.get_value("lightIntensity");
    values.shadowClip = music.get_value("lightShadowClip");
    values.range = music.get_value("lightRange");
    ApplyLightTracks(light, scale, values);
}
