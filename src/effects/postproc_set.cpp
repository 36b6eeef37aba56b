/*
 * Creates the effects and links them to sync tracks by name. The scheme "pp" plus a name is built
 * separately when tracks are declared, when chain places are read and when parameters are loaded,
 * so a change to it must reach all three.
 */
#include "effects/postproc_set.h"

#include "effects/blur.h"
#include "effects/dither.h"
#include "effects/fade.h"
#include "effects/film.h"
#include "effects/kaleidoscope.h"
#include "effects/lens.h"
#include "effects/noise.h"
#include "effects/radblur.h"
#include "effects/subdiv.h"
#include "effects/vhs.h"

namespace Effects {

// A position in this list is also the effect index in the chain's passes, so the chain values must
// be read from the same list that is run.
std::vector<std::unique_ptr<PostProc>> make_postprocs() {
    std::vector<std::unique_ptr<PostProc>> effects;
    effects.push_back(std::make_unique<Dither>());
    effects.push_back(std::make_unique<Fade>());
    effects.push_back(std::make_unique<Blur>());
    effects.push_back(std::make_unique<Radblur>());
    effects.push_back(std::make_unique<Film>());
    effects.push_back(std::make_unique<Kaleidoscope>());
    effects.push_back(std::make_unique<K2>());
    effects.push_back(std::make_unique<Lens>());
    effects.push_back(std::make_unique<Subdiv>());
    effects.push_back(std::make_unique<Noise>());
    effects.push_back(std::make_unique<VHS>());
    return effects;
}

std::vector<PostProcTrack> postproc_tracks(const PostProc& effect) {
    // The default is negative because 0 would already switch the effect on.
    std::vector<PostProcTrack> tracks{{"pp" + effect.name(), -1.0f}};
    const std::vector<float>& values = effect.paramValues();
    const std::vector<std::string>& names = effect.paramNames();
    for (size_t index = 0; index < names.size(); ++index) {
        tracks.push_back({"pp" + names[index], index < values.size() ? values[index] : 0.0f});
    }
    return tracks;
}

void read_postproc_chain_values(const std::vector<std::unique_ptr<PostProc>>& effects, const TrackReader& read,
                                std::vector<float>& values) {
    // Clearing first keeps one value per effect, with positions matching the list.
    values.clear();
    for (const std::unique_ptr<PostProc>& effect : effects) {
        values.push_back(read("pp" + effect->name()));
    }
}

void load_postproc_params(PostProc& effect, const TrackReader& read) {
    const std::vector<std::string>& names = effect.paramNames();
    for (size_t index = 0; index < names.size(); ++index) {
        // `addParam` extends names and values together, so each index here is within `setParam`'s
        // bounds.
        effect.setParam(static_cast<int>(index), read("pp" + names[index]));
    }
}

}  // namespace Effects
