// The scenes of the quenby productions draw under a real GL context: each one, made through the
// scene-class table, initialised, sized and drawn with its default tracks (and a few set ones),
// leaves no GL error and a picture that is not black where it should show something.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "brumsystem.h"
#include "platform/audio/audio_output.h"
#include "objects3d/objects3d.h"
#include "scenes.h"
#include "util/gl_state/gl_state.h"
#include "util/input_state.h"
#include "scenes/hypnotunnel/hypno_uniforms.h"
#include "scenes/rtballs/ball_grid.h"
#include "scenes/rtboxes/box_grid_scene.h"
#include "scenes/rtglowshapes/rtglowshapes.h"
#include "scenes/scene.h"
#include "scenes/scene_classes.h"
#include "support/data_folder.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/music/music.h"
#include "util/music/track_file.h"
#include "scenes/rgb_captions.h"

namespace {

using Presets = std::vector<std::pair<std::string, float>>;

struct Picture {
    std::vector<uint8_t> rgba;
    // Pixels with any colour channel above a dark grey.
    size_t lit() const {
        size_t count = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            if (rgba[i] > 8 || rgba[i + 1] > 8 || rgba[i + 2] > 8) ++count;
        }
        return count;
    }
    uint64_t brightness() const {
        uint64_t sum = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return sum;
    }
};

class QuenbyScenesGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        platform::set_audio_output_mode(platform::AudioOutputMode::Silent);
        getSystemGlobals().config = std::make_unique<SystemConfig>();
        getSystemGlobals().config->bpm = 120.0f;
        const std::filesystem::path root = std::filesystem::current_path();
        folder_ = std::make_unique<TempDataFolder>();
        // The engine's own data, and a free font in place of the caption font.
        std::filesystem::create_directories("data/common/fonts");
        for (const char* part : {"data/objects3d", "data/effects", "data/util", "data/scenes"}) {
            std::filesystem::create_directory_symlink(root / part, part);
        }
        std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        "data/common/fonts/GeosansLight.ttf");
        // Every track of the scenes as a file without keys: each reads its default.
        for (const std::vector<SceneTrack>& tracks :
             {box_grid_tracks("rtbx"), box_grid_tracks("pfx1"), RtGlowShapes::tracks(), hypno_tracks(),
              ball_grid_tracks(), rgb_caption_tracks()}) {
            for (const SceneTrack& track : tracks) {
                folder_->write("data/sync_tracker/_" + track.name + ".track", encode_track_file({}));
            }
        }
    }

    void TearDown() override {
        folder_.reset();
        getSystemGlobals().config.reset();
    }

    // Makes the scene through the class table, with its tracks at their defaults except the presets
    // (opened first, so they win), and draws one frame into the test window.
    Picture Draw(const std::string& className, const Presets& presets = {}) {
        Music music;
        for (const auto& [name, value] : presets) music.open_track(name, value, false);
        for (const CommonTrack& track : common_tracks()) music.open_track(track.name, track.defaultValue, false);
        std::unique_ptr<Scene> scene = make_scene(className);
        EXPECT_NE(scene, nullptr) << className;
        if (!scene) return {};
        scene->keyboard = &keyboard_;
        scene->mouse = &mouse_;
        scene->music = &music;
        scene->aspect = 1.0f;
        resetGLState();
        scene->init();
        scene->resize(kGlTestWidth, kGlTestHeight);
        music.start();
        music.update();

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        resetGLState();
        scene->resize(kGlTestWidth, kGlTestHeight);
        scene->draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << className;

        Picture picture;
        picture.rgba.resize(static_cast<size_t>(kGlTestWidth * kGlTestHeight * 4));
        resetGLState();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
        return picture;
    }

    KeyboardState keyboard_;
    MouseState mouse_;
    std::unique_ptr<TempDataFolder> folder_;
};

// One process per test costs seconds of start-up: the cases share tests.
TEST_F(QuenbyScenesGlTest, EveryFlatSceneDrawsAPictureWithItsDefaults) {
    for (const char* className : {"RtGlowShapes", "RtBoxes", "Quenby22", "VantorText", "VH20Text", "HypnoTunnel"}) {
        EXPECT_GT(Draw(className).lit(), 20u) << className;
    }
    // The same grid on both track prefixes: the outlines add to the faces.
    EXPECT_GT(Draw("Quenby22").brightness(), Draw("RtBoxes").brightness());
}

TEST_F(QuenbyScenesGlTest, TheBallGridDrawsItsBallsAndNothingWhenEmpty) {
    const Objects3D sharedResources;  // kept for both scenes: made once, they take seconds
    EXPECT_GT(Draw("RtBalls").lit(), 20u);
    EXPECT_EQ(Draw("RtBalls", {{"rtblNumX", 0.0f}}).lit(), 0u);
}

TEST_F(QuenbyScenesGlTest, TheGlowShapesKeepTheirCameraWhileTheBoxesFollowTheCameraTracks) {
    const Presets elsewhere{{"cameraEyeX", -40.0f}, {"cameraEyeY", 3.0f}, {"cameraEyeZ", 25.0f}, {"cameraFoV", 30.0f}};
    EXPECT_EQ(Draw("RtGlowShapes", elsewhere).rgba, Draw("RtGlowShapes").rgba);
    EXPECT_NE(Draw("RtBoxes", elsewhere).rgba, Draw("RtBoxes").rgba);
}

TEST_F(QuenbyScenesGlTest, TracksChangeWhatIsDrawn) {
    EXPECT_EQ(Draw("RtBoxes", {{"rtbxWidthCount", 0.0f}}).lit(), 0u);
    // A single box: no division by zero in the blend.
    EXPECT_GT(Draw("Quenby22", {{"pfx1WidthCount", 1.0f}, {"pfx1HeightCount", 1.0f}, {"pfx1Depth1", 1.0f}}).lit(), 0u);
    EXPECT_EQ(Draw("VantorText", {{"textFade", 0.0f}, {"textFade2", 0.0f}}).lit(), 0u);
    // The train production's captions: each pair prints something, and the pairs differ.
    const Picture credits = Draw("VH20Text");
    EXPECT_NE(Draw("VH20Text", {{"textScene", 0.5f}}).rgba, credits.rgba);
    EXPECT_NE(Draw("VH20Text", {{"textScene", 1.5f}}).rgba, Draw("VH20Text", {{"textScene", 0.5f}}).rgba);
    // The tunnel moves with its time track only.
    const Picture still = Draw("HypnoTunnel");
    EXPECT_NE(Draw("HypnoTunnel", {{"hypnoTime", 37.0f}}).rgba, still.rgba);
    EXPECT_EQ(Draw("HypnoTunnel").rgba, still.rgba);
}

}  // namespace
