// The train scene's layers on a real context, each built into a world of its own from production
// 7's stand-in data and drawn small: the props, the monitor with its screen, the sprite column and
// the typewriter target. What each shows is read back.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "brumsystem.h"
#include "effects/postproc_gl_support.h"
#include "effects/scene_effects_gl_support.h"
#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/objects3d.h"
#include "objects3d/scene_node.h"
#include "util/gl_state/gl_state.h"
#include "scenes/zrttrain/zrttrain_crt.h"
#include "scenes/zrttrain/zrttrain_props.h"
#include "scenes/zrttrain/zrttrain_sprites.h"
#include "scenes/zrttrain/zrttrain_text.h"
#include "util/camera/camera.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/music/music.h"
#include "util/music/sync_device.h"

namespace {

constexpr int32_t kLayerFrameSize = 64;
const glm::vec4 kLayerClearColour{0.0f, 0.0f, 0.0f, 1.0f};
constexpr const char* kCubeFile = "data/models/brumvale/cube_flat/cube_flat.glb";

int lit(const Pixels& pixels) {
    int count = 0;
    for (int32_t y = 0; y < pixels.height; ++y) {
        for (int32_t x = 0; x < pixels.width; ++x) {
            const uint8_t* p = pixels.at(x, y);
            count += p[0] > 8 || p[1] > 8 || p[2] > 8 ? 1 : 0;
        }
    }
    return count;
}

class ZrtTrainLayersGlTest : public SceneEffectGlTest {
protected:
    void SetUp() override {
        SceneEffectGlTest::SetUp();
        getSystemGlobals().config->musicFile = "data/scenes/quorl2025/music/holmgard-forever.xml";
        music = std::make_unique<Music>();
        // Every track a file without keys: each layer reads its defaults unless a test holds it.
        music->sync_device().set_track_file_reader([](const std::string&) { return std::vector<uint8_t>(4, 0); });
        target = makeCompositionBuffer(kLayerFrameSize, kLayerFrameSize);
    }

    void TearDown() override {
        music.reset();
        SceneEffectGlTest::TearDown();
    }

    // Holds a track at one value, opened first (so it wins over the layer's default).
    void hold(const std::string& name, float value) {
        music->open_track(name, value, true);
        SyncTrack* track = music->sync_device().get_track(name, value);
        ASSERT_NE(track, nullptr) << name;
        track->set_keys({SyncKey{.row = 0, .value = value, .type = SyncKey::kStep}});
    }

    // A camera and light appended after the models, as the scene adds them.
    void addCameraAndLight(Objects3D& world, const glm::vec3& eye, const glm::vec3& at) {
        std::shared_ptr<Camera>& camera = world._model.AddCamera();
        camera->LookAt(eye, at, {0, 1, 0});
        camera->SetNearFar(0.15f, 1500.0f);
        std::shared_ptr<Light>& light = world._model.AddLight();
        light->position = glm::vec4(3.0f, 15.0f, 10.0f, 1.0f);
        light->UpdateMatrices();
        light->SetNearFar(0.15f, 300.0f);
        world.SetViewport(kLayerFrameSize, kLayerFrameSize, 1.0f);
    }

    Pixels draw(Objects3D& world) {
        music->update();
        return drawInto(*target, kLayerClearColour, [&] { world.DrawSceneGraph(); });
    }

    // The parts of the one test below.
    void propsStandOnTheFloorAndBringNoCamerasOrLights();
    void monitorShowsTheTypedTextOnItsScreen();
    void spriteColumnShowsItsCopiesFromTheFront();

    std::unique_ptr<Music> music;
    std::shared_ptr<FBO> target;
};

void ZrtTrainLayersGlTest::propsStandOnTheFloorAndBringNoCamerasOrLights() {
    hold("clownNumX", 2.0f);
    hold("recyInstances", 3.0f);
    // The light box's tracks belong to the scene.
    hold("lboxScale", 3.0f);
    hold("lboxDist", 4.0f);
    hold("lboxRot", 45.0f);
    Objects3D world;
    world.Load(kCubeFile, false, true);
    world.Load(kCubeFile, false, true);
    ZrtTrainProps props;
    ZrtTrainCrt crt;
    props.setupFloor(world, *music);
    props.setupClowns(world, *music);
    crt.setupCrt(world, *music);
    props.setupTrain(world, *music);
    props.setupRecycling(world, *music);
    // The models bring neither: the scene's own camera and light stay camera 0 and light 0.
    EXPECT_TRUE(world._model.cameras.empty());
    EXPECT_TRUE(world._model.lights.empty());
    addCameraAndLight(world, {0, 8, 30}, {0, 2, 0});

    music->update();
    props.updateLightBox(world, *music, glm::vec3(world._model.lights[0]->position));
    props.updateClowns(world, *music);
    crt.updateCrt(world, *music, nullptr, nullptr);
    props.updateRecycling(world, *music);
    props.updateTrain(world, *music);
    EXPECT_EQ(world.GetNode("clown-Body_7")->local_matrices.size(), 2u);
    EXPECT_EQ(props.recyclingNode()->local_matrices.size(), 3u);
    EXPECT_EQ(world.GetNode("cube_flat-Cube-1")->local_matrices.size(), 6u);
    EXPECT_FALSE(world.GetNode("train-RailStraight_006")->visible);
    // Whatever the train file says, its materials are rough and barely metallic.
    const SceneNode& train = *world.GetNode("train-Body");
    for (const auto& primitive : world.GetMeshByIndex(train.meshes.at(0))->primitives) {
        EXPECT_EQ(world.GetMaterialByIndex(primitive->material_index)->roughness, 0.9f);
        EXPECT_EQ(world.GetMaterialByIndex(primitive->material_index)->metallic, 0.1f);
    }
    // Every clown's lowest point rests on the floor.
    glm::vec3 lo;
    glm::vec3 hi;
    world.GetBoundingBox("clown-Body_7", lo, hi);
    EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
    const Pixels shown = draw(world);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(lit(shown), kLayerFrameSize * kLayerFrameSize / 4);

    // A row of no signs, or of two under the frame's three boxes: the box of the whole world, which
    // every drawing takes, is found without ending the program.
    for (const float count : {0.0f, 2.0f}) {
        hold("recyInstances", count);
        music->update();
        props.updateRecycling(world, *music);
        EXPECT_TRUE(world.GetBoundingBox("", lo, hi));
    }
}

void ZrtTrainLayersGlTest::monitorShowsTheTypedTextOnItsScreen() {
    hold("textProg", 200.0f);
    hold("textSize", 150.0f);
    hold("crtsEnable", 2.0f);
    hold("crtmScale", 100.0f);
    ZrtTrainText text;
    text.setupText(*music);
    text.resize();
    music->update();
    text.updateText(*music);
    // The target holds green text after the typewriter ran.
    ASSERT_NE(text.target(), nullptr);
    EXPECT_EQ(text.target()->_width, 800);
    // It is drawn again only when the page changes: not for the same page, but for fewer characters.
    text.updateText(*music);
    EXPECT_EQ(text.targetDraws(), 1);
    hold("textProg", 10.0f);
    music->update();
    text.updateText(*music);
    EXPECT_EQ(text.targetDraws(), 2);

    Objects3D world;
    ZrtTrainCrt crt;
    crt.setupCrt(world, *music);
    const std::shared_ptr<SceneNode>& screen = world.GetNode("crt_screen");
    // The monitor faces +x: look at its front.
    addCameraAndLight(world, {4, 0.7f, 0.6f}, {0, 0.7f, 0.6f});
    world.UpdateBufferObjects();
    crt.updateCrt(world, *music, text.target(), nullptr);
    EXPECT_TRUE(screen->visible);
    EXPECT_EQ(ZrtTrainCrt::shownSource(*music), CrtScreenSource::Text);
    const Material& material = *world.GetNodeMaterial(screen);
    EXPECT_EQ(material.emissive_texture, text.target()->_textures[0]);
    const Pixels shown = draw(world);
    int green = 0;
    for (int32_t y = 0; y < shown.height; ++y) {
        for (int32_t x = 0; x < shown.width; ++x) green += shown.at(x, y)[1] > shown.at(x, y)[0] + 8 ? 1 : 0;
    }
    EXPECT_GT(green, 0);

    // At 0 the screen goes but the monitor stays.
    hold("crtsEnable", 0.0f);
    music->update();
    crt.updateCrt(world, *music, text.target(), nullptr);
    EXPECT_FALSE(screen->visible);
    EXPECT_TRUE(world.GetNode("crt")->visible);
    EXPECT_EQ(ZrtTrainCrt::shownSource(*music), CrtScreenSource::None);
    // The ASCII frame, on a monitor that is switched off, shows nowhere.
    hold("crtsEnable", 1.0f);
    music->update();
    EXPECT_EQ(ZrtTrainCrt::shownSource(*music), CrtScreenSource::Ascii);
    hold("crtmEnabled", 0.0f);
    music->update();
    EXPECT_EQ(ZrtTrainCrt::shownSource(*music), CrtScreenSource::None);
}

void ZrtTrainLayersGlTest::spriteColumnShowsItsCopiesFromTheFront() {
    hold("rastaNumStars", 40.0f);
    hold("rastaYRange", 6.0f);
    Objects3D sprites;
    ZrtTrainSprites column;
    column.setupRastaField(sprites, *music);
    ASSERT_EQ(column.nodes().size(), 4u);
    addCameraAndLight(sprites, {8, 3, 0}, {0, 3, 0});
    sprites._model.lights.clear();
    music->update();
    column.updateRastaField(sprites, *music);
    EXPECT_EQ(column.nodes()[0]->local_matrices.size(), 10u);
    EXPECT_GT(lit(draw(sprites)), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    hold("rastaEnable", 0.0f);
    music->update();
    column.updateRastaField(sprites, *music);
    EXPECT_EQ(lit(draw(sprites)), 0);
}

// One test: the renderer's shared resources, which take seconds to make, are made once for all
// three layers.
TEST_F(ZrtTrainLayersGlTest, EachLayerBuildsAndDraws) {
    const Objects3D sharedResources;
    propsStandOnTheFloorAndBringNoCamerasOrLights();
    monitorShowsTheTypedTextOnItsScreen();
    spriteColumnShowsItsCopiesFromTheFront();
}

}  // namespace
