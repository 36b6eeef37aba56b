// The effect base and the eleven effects' declarations, without GL: an effect built from a
// description without a program has the same name, parameters and tracks as the real one.
#include "effects/postproc.h"

#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects/blur.h"
#include "effects/dither.h"
#include "effects/fade.h"
#include "effects/film.h"
#include "effects/kaleidoscope.h"
#include "effects/lens.h"
#include "effects/noise.h"
#include "effects/postproc_set.h"
#include "effects/radblur.h"
#include "effects/subdiv.h"
#include "effects/vhs.h"
#include "support/fatal_exit.h"

namespace {

using namespace Effects;

// A concrete effect whose apply does nothing, so the base's names, parameters and tracks can be
// tested without a GL context. Built from a description it takes over the parameters declared
// there; built from a name alone it starts with none and gets them through addParam.
class Declared : public PostProc {
public:
    explicit Declared(const PostProcDescription& description) : PostProc(description) {}
    explicit Declared(const std::string& name) : PostProc(name) {}
    void apply(int32_t, int32_t, double) override {}
};

// The order matters: TheElevenEffectsTheirFilesAndDefaults pairs this list with its own rows by
// index, so a new effect has to go in at the same place in both.
const std::vector<const PostProcDescription*>& descriptions() {
    static const std::vector<const PostProcDescription*> list = {
        &Dither::description(), &Fade::description(),         &Blur::description(), &Radblur::description(),
        &Film::description(),   &Kaleidoscope::description(), &K2::description(),   &Lens::description(),
        &Subdiv::description(), &Noise::description(),        &VHS::description(),
    };
    return list;
}

TEST(PostProc, ParameterNamesAreTheEffectNameFollowedByTheParameter) {
    const Declared lens(Lens::description());
    EXPECT_EQ(lens.name(), "Lens");
    EXPECT_EQ(lens.paramNames(),
              (std::vector<std::string>{"LensH", "LensS", "LensL", "LensX", "LensY", "LensIntensity", "LensSunSize",
                                        "LensFlareStr", "LensAnIntensity", "LensAnStretch", "LensAnBright"}));
    EXPECT_EQ(lens.paramValues(),
              (std::vector<float>{0.89f, 0.29f, 0.8f, 0.25f, 0.25f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
    const Declared vhs(VHS::description());
    EXPECT_EQ(vhs.paramNames(), (std::vector<std::string>{"VHSAlpha", "VHSTime", "VHSBandOn"}));
    EXPECT_EQ(vhs.paramValues(), (std::vector<float>{0.5f, 0.0f, 0.0f}));

    // addParam puts the effect's name in front as well, so the short name "Scale" is listed as
    // "BlurScale".
    Declared added("Blur");
    added.addParam("Scale", 2.5f);
    EXPECT_EQ(added.paramNames(), std::vector<std::string>{"BlurScale"});
}

TEST(PostProc, TheElevenEffectsTheirFilesAndDefaults) {
    const struct {
        const char* name;
        const char* folder;
        std::vector<std::string> params;
        std::vector<float> defaults;
    } rows[] = {
        {"Dither", "dither", {"Factor"}, {0.5f}},
        {"Fade", "fade", {"Value"}, {0.0f}},
        {"Blur", "blur", {"Scale", "Iterations"}, {2.5f, 3.0f}},
        {"Radblur", "radblur", {"CntrX", "CntrY", "Step", "Strength"}, {0.5f, 0.5f, 0.9f, 1.0f}},
        {"Film",
         "film",
         {"Color", "Monochrome", "BrownSepia", "GreenSepia", "BlueSepia", "Contrast", "Brightness", "FilmgrainAmount",
          "ScanlineAmount"},
         {1.0f, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Kaleidoscope", "kaleidoscope", {"Rotation", "Divisions"}, {0.0f, 7.0f}},
        {"K2", "kaleidoscope", {"Rotation", "Divisions"}, {0.0f, 7.0f}},
        {"Lens",
         "lens",
         {"H", "S", "L", "X", "Y", "Intensity", "SunSize", "FlareStr", "AnIntensity", "AnStretch", "AnBright"},
         {0.89f, 0.29f, 0.8f, 0.25f, 0.25f, 1, 1, 1, 1, 1, 1}},
        {"Subdiv", "subdiv", {"NX", "NY", "OffX", "OffY", "Rot", "RotX", "RotY"}, {2, 2, 0, 0, 0, 0.5f, 0.5f}},
        {"Noise", "noise", {"Alpha", "Time"}, {0.5f, 0.0f}},
        {"VHS", "vhs", {"Alpha", "Time", "BandOn"}, {0.5f, 0.0f, 0.0f}},
    };
    // This has to stop the test on a mismatch, because the loop uses one index for both lists and
    // would otherwise read past the end of the shorter one.
    ASSERT_EQ(descriptions().size(), std::size(rows));
    for (size_t index = 0; index < std::size(rows); ++index) {
        const auto& row = rows[index];
        const PostProcDescription& description = *descriptions()[index];
        EXPECT_STREQ(description.name, row.name);
        // The folder name is also the file stem: "blur" gives data/effects/postproc/blur/blur.vert
        // and blur.frag. K2 has its own name, and so its own parameter prefix, but shares the
        // folder of Kaleidoscope, so both rows expect the same two files.
        const std::string stem = std::string("data/effects/postproc/") + row.folder + "/" + row.folder;
        EXPECT_EQ(description.vertexFile, stem + ".vert") << row.name;
        EXPECT_EQ(description.fragmentFile, stem + ".frag") << row.name;
        const Declared effect(description);
        // Guards the indexing below. A failure here ends the whole test, not just this row.
        ASSERT_EQ(effect.paramNames().size(), row.params.size()) << row.name;
        for (size_t param = 0; param < row.params.size(); ++param) {
            EXPECT_EQ(effect.paramNames()[param], row.name + row.params[param]);
        }
        EXPECT_EQ(effect.paramValues(), row.defaults) << row.name;
    }
}

// Track names are "pp", the effect's name and, for a parameter, the parameter's name. The chain
// place comes first with the default -1, and the parameters follow in declaration order with their
// own defaults.
TEST(PostProc, TracksAreTheChainPlaceOffByDefaultThenEachParameter) {
    const std::vector<PostProcTrack> tracks = postproc_tracks(Declared(Blur::description()));
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks[0].name, "ppBlur");
    EXPECT_EQ(tracks[0].defaultValue, -1.0f);
    EXPECT_EQ(tracks[1].name, "ppBlurScale");
    EXPECT_EQ(tracks[1].defaultValue, 2.5f);
    EXPECT_EQ(tracks[2].name, "ppBlurIterations");
    EXPECT_EQ(tracks[2].defaultValue, 3.0f);
    // Index 0 is the chain place, so index 2 is the second parameter: Rotation is at 1 and
    // Divisions at 2.
    EXPECT_EQ(postproc_tracks(Declared(K2::description()))[2].name, "ppK2Divisions");

    // Each effect adds one track for its place and one per parameter, so Blur counts 3 and Lens
    // 12. Adding a parameter to an effect changes this sum.
    size_t total = 0;
    for (const PostProcDescription* description : descriptions()) {
        total += postproc_tracks(Declared(*description)).size();
    }
    EXPECT_EQ(total, 55u);  // eleven chain places and 44 parameters
}

TEST(PostProc, EveryTrackOfTheEffectsHasAStandInTrackFile) {
    // The stand-in production plays from its data pack, which must hold every track the engine opens.
    for (const PostProcDescription* description : descriptions()) {
        for (const PostProcTrack& track : postproc_tracks(Declared(*description))) {
            // The path is relative, so the test has to run from the directory that holds data/.
            // For example, ppBlur is looked up as data/sync_tracker/_ppBlur.track.
            EXPECT_TRUE(std::filesystem::exists("data/sync_tracker/_" + track.name + ".track")) << track.name;
        }
    }
}

TEST(PostProc, ChainPlacesAndParametersAreReadFromTheirTracks) {
    std::vector<std::unique_ptr<PostProc>> effects;
    effects.push_back(std::make_unique<Declared>(Fade::description()));
    effects.push_back(std::make_unique<Declared>(Blur::description()));
    // There is deliberately no entry for ppFadeValue: at() throws on an unknown name, so reading
    // Fade's parameter along with the chain places would fail the test.
    const std::map<std::string, float> tracks{
        {"ppFade", 0.5f}, {"ppBlur", -1.0f}, {"ppBlurScale", 7.0f}, {"ppBlurIterations", 2.0f}};
    std::vector<std::string> read;
    const TrackReader reader = [&](const std::string& name) {
        read.push_back(name);
        return tracks.at(name);
    };
    std::vector<float> values{9.0f, 9.0f, 9.0f};  // a longer list from an earlier frame
    read_postproc_chain_values(effects, reader, values);
    // The three old values are replaced by one per effect, in the order of the effects. The
    // recorded names show that no parameter track is read at this stage, even for Fade, whose
    // place is 0.5.
    EXPECT_EQ(values, (std::vector<float>{0.5f, -1.0f}));
    EXPECT_EQ(read, (std::vector<std::string>{"ppFade", "ppBlur"}));
    read.clear();
    // Loading parameters does not depend on the chain place: Blur's was just read as -1, yet both
    // its values arrive. The record was cleared first so that it holds the reads of this call
    // alone.
    load_postproc_params(*effects[1], reader);
    EXPECT_EQ(read, (std::vector<std::string>{"ppBlurScale", "ppBlurIterations"}));
    EXPECT_EQ(effects[1]->paramValues(), (std::vector<float>{7.0f, 2.0f}));
}

TEST(PostProc, SetParamStoresInsideTheList) {
    Declared blur(Blur::description());
    // The index decides where a value goes, not the order of the calls, and a negative value is
    // stored as it is, without clamping.
    blur.setParam(1, 5.0f);
    blur.setParam(0, -1.0f);
    EXPECT_EQ(blur.paramValues(), (std::vector<float>{-1.0f, 5.0f}));
}

TEST(PostProcDeathTest, SetParamOutsideTheListIsFatal) {
    // In this style the child process runs the test program again from the start instead of
    // carrying on from a fork of the current state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Blur has two parameters, so index 2 is the first one past the end. The process has to exit
    // with code 1; printing the warning and carrying on would fail the test.
    EXPECT_EXIT(DieWithStdoutOnStderr([] {
                    Declared blur(Blur::description());
                    blur.setParam(2, 1.0f);
                }),
                testing::ExitedWithCode(1), "WARNING: Param index 2 for effect Blur is out of bounds");
    // A negative index is refused in the same way, and the message shows it with its sign.
    EXPECT_EXIT(DieWithStdoutOnStderr([] {
                    Declared fade(Fade::description());
                    fade.setParam(-1, 1.0f);
                }),
                testing::ExitedWithCode(1), "WARNING: Param index -1 for effect Fade is out of bounds");
}

}  // namespace
