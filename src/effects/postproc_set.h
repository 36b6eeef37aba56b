// The scene manager's post-processing effects: the eleven effects in list order (which breaks ties
// in the chain) and the sync tracks each one reads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Effects {

class PostProc;

// Dither, Fade, Blur, Radblur, Film, Kaleidoscope, K2, Lens, Subdiv, Noise, VHS; each builds its
// program, so a GL context must be current.
std::vector<std::unique_ptr<PostProc>> make_postprocs();

struct PostProcTrack {
    std::string name;
    float defaultValue;
};

// The tracks of one effect in opening order: "pp" + its name with default -1 (off), then "pp" +
// each full parameter name with that parameter's value as default (0 where no value stands).
std::vector<PostProcTrack> postproc_tracks(const PostProc& effect);

// The current value of a sync track by name.
using TrackReader = std::function<float(const std::string&)>;

// Fills `values` with each effect's chain place, "pp" + its name, in list order (the caller keeps
// the list, so that a frame's reading allocates nothing).
void read_postproc_chain_values(const std::vector<std::unique_ptr<PostProc>>& effects, const TrackReader& read,
                                std::vector<float>& values);

// The effect's parameters from the tracks "pp" + each full parameter name, index by index.
void load_postproc_params(PostProc& effect, const TrackReader& read);

}  // namespace Effects
