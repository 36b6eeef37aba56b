// The scene classes on a real context: each is built as the manager builds it (services, GL state
// reset, init, resize) with production 11's music, tracks and assets from data/, and drawn at chosen
// music times into a small buffer without GL errors.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "brumsystem.h"
#include "effects/fftrain/fftrain.h"
#include "effects/particles.h"
#include "effects/scene_effects_gl_support.h"
#include "scenes.h"
#include "scenes/cubeformers/cubeformers.h"
#include "util/gl_state/gl_state.h"
#include "util/input_state.h"
#include "scenes/marlin23/marlin23.h"
#include "scenes/model_cache.h"
#include "scenes/glowblobs/glowblobs.h"
#include "scenes/glowtext/glowtext.h"
#include "scenes/greetspinner/greetspinner.h"
#include "scenes/modulators/modulators.h"
#include "scenes/pelko/pelko.h"
#include "scenes/scene.h"
#include "scenes/scene_classes.h"
#include "scenes/scene_gltf/scene_gltf.h"
#include "scenes/zrttrain/zrttrain.h"
#include "util/ascii/asciiengine.h"
#include "scenes/tz22earth/tz22earth.h"
#include "scenes/tz22knarrseparation/tz22knarrseparation.h"
#include "scenes/tz22newlaunch/tz22newlaunch.h"
#include "scenes/tz22probe5solo/probe_placement.h"
#include "scenes/tz22probe5solo/tz22probe5solo.h"
#include "scenes/tz22rocket/rocket_parts.h"
#include "objects3d/node_effects/particle_emitter.h"
#include "scenes/tz22fftplanet/tz22fftplanet.h"
#include "scenes/tz22planetribbons/tz22planetribbons.h"
#include "scenes/tz22spaceplankton/tz22spaceplankton.h"
#include "scenes/tz22starsystem/tz22starsystem.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "util/camera/camera.h"
#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/music/music.h"
#include "util/music/sync_device.h"

namespace {

constexpr int32_t kSize = 64;
const glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// Pixels whose red, green or blue is above a small threshold.
int litPixels(const Pixels& pixels, int32_t fromX = 0, int32_t toX = kSize) {
    int lit = 0;
    for (int32_t y = 0; y < pixels.height; ++y) {
        for (int32_t x = fromX; x < toX; ++x) {
            const uint8_t* p = pixels.at(x, y);
            lit += p[0] > 8 || p[1] > 8 || p[2] > 8 ? 1 : 0;
        }
    }
    return lit;
}

class SceneClassesGlTest : public SceneEffectGlTest {
protected:
    void SetUp() override {
        SceneEffectGlTest::SetUp();
        getSystemGlobals().config->musicFile = musicFile();
        music = std::make_unique<Music>();
        // Spectrum trains share their tracks and spectra per process: each test's music is new.
        Effects::FFTrain::resetShared();
        if (const char* folder = trackFolder()) {
            music->sync_device().set_track_file_reader([folder](const std::string& path) {
                const std::string name = path.substr(path.rfind('/') + 1);
                std::ifstream file(std::string(folder) + name, std::ios::binary);
                if (!file) {
                    return std::vector<uint8_t>(4, 0);  // no file: a track without keys keeps its default
                }
                return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            });
        }
        for (const CommonTrack& track : common_tracks()) {
            music->open_track(track.name, track.defaultValue);
        }
        target = makeCompositionBuffer(kSize, kSize);
        commonFbo = makeCompositionBuffer(kSize, kSize);
    }

    // The production whose music (and note data) the scenes play to.
    virtual const char* musicFile() const { return "data/scenes/quorl2025/music/holmgard-forever.xml"; }

    // The folder of the production's track files, when they are not the engine's default ones; a
    // track without a file there keeps its default.
    virtual const char* trackFolder() const { return nullptr; }

    // Holds a track at one value from the start, as a track file with one step key would.
    void holdTrack(const std::string& name, float value) {
        SyncTrack* track = music->sync_device().get_track(name, value);
        ASSERT_NE(track, nullptr) << name;
        track->set_keys({SyncKey{.row = 0, .value = value, .type = SyncKey::kStep}});
    }

    void TearDown() override {
        scene.reset();
        modelCache.reset();
        music.reset();
        SceneEffectGlTest::TearDown();
    }

    // The production's music with the scene manager's tracks, as the manager opens them. The
    // track files are production 11's, so a scene's own tracks of another production are opened
    // first without their files: they keep their defaults.
    void playMusic(const std::string& file, const std::vector<std::pair<std::string, float>>& ownTracks = {}) {
        music.reset();
        getSystemGlobals().config->musicFile = file;
        music = std::make_unique<Music>();
        for (const CommonTrack& track : common_tracks()) {
            music->open_track(track.name, track.defaultValue);
        }
        for (const auto& [name, value] : ownTracks) {
            music->open_track(name, value, false);
        }
    }

    void build(const std::string& className) {
        std::unique_ptr<Scene> made = make_scene(className);
        ASSERT_NE(made, nullptr) << className;
        build(std::move(made));
    }

    // A scene built by the test itself (a test-only constructor), then as the manager builds it.
    void build(std::unique_ptr<Scene> made) {
        scene = std::move(made);
        scene->keyboard = &keyboard;
        scene->mouse = &mouse;
        scene->music = music.get();
        scene->commonFbo = commonFbo.get();
        scene->modelCache = modelCache.get();
        beforeInit(*scene);
        resetGLState();
        scene->init();
        scene->resize(kSize, kSize);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // What a fixture sets on its scene before init.
    virtual void beforeInit(Scene& /*scene*/) {}

    // The scene drawn over black at a music time, as the manager draws it.
    Pixels drawAt(double seconds) {
        music->set_seconds(seconds);
        music->update();
        return drawInto(*target, kBlack, [&] {
            scene->resize(kSize, kSize);
            scene->draw();
        });
    }

    KeyboardState keyboard{};
    MouseState mouse{};
    std::unique_ptr<Music> music;
    std::unique_ptr<ModelCache> modelCache = std::make_unique<ModelCache>();
    std::shared_ptr<FBO> target;
    std::shared_ptr<FBO> commonFbo;
    std::unique_ptr<Scene> scene;
};

TEST_F(SceneClassesGlTest, PropsSceneDrawsThePressInItsBox) {
    build("QUORL2025");
    // The world's first frame comes out black (the renderer's), so it is not looked at.
    drawAt(0.0);
    // Closed lid, then open with the duck above the press, then the props in place.
    for (const double seconds : {0.5, 5.0, 10.0}) {
        const Pixels pixels = drawAt(seconds);
        EXPECT_GT(litPixels(pixels), kSize * kSize / 2) << seconds;
    }
}

TEST_F(SceneClassesGlTest, ImageDisplayShowsTheTrackChosenImageFitted) {
    build("ImageDisplay");
    // The greetings (16:9) fill the 16:9 view; the square credits are pillarboxed.
    const Pixels greetings = drawAt(15.0);
    const Pixels credits = drawAt(20.0);
    EXPECT_EQ(litPixels(greetings, 0, 4), 4 * kSize);
    EXPECT_EQ(litPixels(credits, 0, 4), 0);
    EXPECT_EQ(litPixels(credits, kSize - 4, kSize), 0);
    EXPECT_GT(litPixels(credits, kSize / 2 - 4, kSize / 2 + 4), 0);
    EXPECT_GT(maxDifference(greetings, credits), 64);
}

TEST_F(SceneClassesGlTest, ModulatorPlotDrawsEveryTrackAndFollowsTheBeat) {
    build("Modulators");
    const Pixels first = drawAt(24.0);
    EXPECT_GT(litPixels(first), kSize * 4);
    const auto& history = static_cast<const Modulators&>(*scene).history();
    EXPECT_EQ(history.trackCount(), static_cast<size_t>(music->track_count()));
    EXPECT_NEAR(history.newestTime(), music->get_beats() + 5.1, 0.05);
    const Pixels later = drawAt(24.5);
    EXPECT_NEAR(history.newestTime(), music->get_beats() + 5.1, 0.05);
    EXPECT_GT(maxDifference(first, later), 0);
}

TEST_F(SceneClassesGlTest, OscilloscopeAddsTheWaveformOverTheView) {
    build("Oscilloscope");
    const Pixels pixels = drawAt(3.0);
    EXPECT_GT(litPixels(pixels), kSize / 2);
    EXPECT_LT(litPixels(pixels), kSize * kSize / 2);
}

constexpr const char* kPelkoMusic = "data/music/gloamfest/pelko.xml";
const std::vector<std::pair<std::string, float>> kViewerTracks{{"gltfNumLights", 3.0f}, {"gltfLightControl", 0.0f}};

TEST_F(SceneClassesGlTest, PelkoIntroShowsItsFbxThroughTheFilesCamerasWithAClearDome) {
    playMusic(kPelkoMusic);
    build("PELKO_Intro");
    const auto& intro = static_cast<const PELKO_Intro&>(*scene);
    const ModelData& model = intro.world()._model;
    EXPECT_EQ(model.cameras.size(), 3u) << "the file's two and the track-driven one";
    EXPECT_EQ(model.lights.size(), 2u) << "only the file's lights";
    bool glass = false;
    for (const auto& material : model.materials) {
        if (material->name == "glasskuppel") {
            glass = true;
            EXPECT_FLOAT_EQ(material->base_color.a, 0.05f);
            EXPECT_EQ(material->alpha_mode, AlphaMode::Blend);
        }
    }
    EXPECT_TRUE(glass);
    drawAt(0.0);
    const Pixels early = drawAt(1.0);
    const Pixels later = drawAt(8.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(litPixels(early), kSize * kSize / 8);
    EXPECT_GT(maxDifference(early, later), 16) << "the animation and the crane move";
}

TEST_F(SceneClassesGlTest, PelkoIntroShakesEveryCameraAlikeForOneMusicPosition) {
    playMusic(kPelkoMusic);
    build("PELKO_Intro");
    const auto& cameras = static_cast<const PELKO_Intro&>(*scene).world()._model.cameras;
    drawAt(3.0);
    // cameraShake keeps its default 0 here: no camera is displaced.
    for (const auto& camera : cameras) {
        EXPECT_EQ(camera->shakeOffset, glm::vec3(0.0f));
    }
}

TEST_F(SceneClassesGlTest, PelkoRaceMapsItsStaticCamerasAndFixesUpItsFile) {
    playMusic(kPelkoMusic, {{"pelkoAnimOffset", 0.0f}});
    build("PELKO_The_Race");
    const auto& race = static_cast<const PELKO_The_Race&>(*scene);
    const ModelData& model = race.world()._model;
    ASSERT_EQ(race.staticCameras().size(), 3u) << "1, 3 and 15; the camera without a number is ordinary";
    for (const auto& [number, index] : race.staticCameras()) {
        EXPECT_EQ(model.cameras.at(static_cast<std::size_t>(index))->name,
                  PELKO_The_Race::staticCameraPrefix() + std::to_string(number));
    }
    const Camera& closeUp = *model.cameras[static_cast<std::size_t>(race.staticCameras().at(15))];
    const Camera& high = *model.cameras[static_cast<std::size_t>(race.staticCameras().at(1))];
    EXPECT_NEAR(closeUp.zNear, high.zNear * 0.4f, 1e-6f);
    int wheelsOff = 0;
    int playing = 0;
    for (const auto& animation : model.animations) {
        (animation->enabled ? playing : wheelsOff) += 1;
        if (animation->enabled) {
            EXPECT_NE(animation->name.find("|Drive"), std::string::npos) << animation->name;
        }
    }
    EXPECT_EQ(wheelsOff, 9);
    EXPECT_EQ(playing, 3);
    for (const auto& light : model.lights) {
        EXPECT_GE(light->intensity, 1e-8f) << light->name;
    }
    for (const auto& material : model.materials) {
        EXPECT_FALSE(material->double_sided) << material->name;
        if (material->name == "windscreen") {
            EXPECT_FLOAT_EQ(material->base_color.a, 0.8f);
        }
        if (material->name.starts_with("road_") && material->name.ends_with("_center")) {
            EXPECT_FLOAT_EQ(material->roughness, 0.92f) << material->name;
        }
    }
    drawAt(0.0);
    EXPECT_GT(litPixels(drawAt(12.0)), kSize * kSize / 8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneClassesGlTest, PelkoGreetingsPlaysItsFileWithATrackCameraLast) {
    playMusic(kPelkoMusic);
    build("PELKO_Greetings");
    const ModelData& model = static_cast<const PELKO_Greetings&>(*scene).world()._model;
    EXPECT_EQ(model.cameras.size(), 3u);
    EXPECT_EQ(model.lights.size(), 2u);
    drawAt(0.0);
    const Pixels first = drawAt(21.0);
    const Pixels second = drawAt(24.0);
    EXPECT_GT(litPixels(first), kSize * kSize / 8);
    EXPECT_GT(maxDifference(first, second), 16);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A see-through mesh of one primitive waits for the end of the pass (as the intro's glass dome); with
// morph targets it must be drawn there with its node's weights, not without any.
TEST_F(SceneClassesGlTest, ABlendedMeshWithMorphTargetsIsDrawnWithItsWeights) {
    Objects3D world;
    world.Load("tests/objects3d/gltf_loader/files/blob.gltf", true, false);
    for (const auto& material : world._model.materials) {
        material->alpha_mode = AlphaMode::Blend;
        material->base_color.a = 0.6f;
    }
    // Only the shape key moves: the pivot's rise stays off.
    for (const auto& animation : world._model.animations) {
        animation->enabled = animation->name.find("Swell") != std::string::npos;
    }
    world._model.AddCamera()->LookAt({0.0f, 1.0f, 5.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    world._model.AddLight()->SetPosition({3.0f, 5.0f, 5.0f});
    world.SetViewport(kSize, kSize, 1.0f);
    const auto drawAtTime = [&](float seconds) {
        world.UpdateAnimations(seconds);
        return drawInto(*target, kBlack, [&] { world.DrawSceneGraph(); });
    };
    drawAtTime(0.0f);
    const Pixels flat = drawAtTime(0.0f);
    const Pixels swollen = drawAtTime(1.0f);
    EXPECT_GT(litPixels(swollen), 0);
    EXPECT_GT(maxDifference(flat, swollen), 8) << "the weights reach the deferred draw";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneClassesGlTest, ViewerShowsModelZeroWithDefaultLightsAndPreparedCameras) {
    playMusic("data/music/brumvale-skyward.xml", kViewerTracks);
    build("GLTF");
    const auto& viewer = static_cast<const GLTF&>(*scene);
    ASSERT_EQ(viewer.models().size(), 25u) << "plain files: the whole list";
    const GltfScene& car = *viewer.models()[0];
    EXPECT_TRUE(car.loaded);
    EXPECT_FALSE(viewer.models()[1]->loaded) << "loaded when first shown";
    EXPECT_EQ(car.world->_model.cameras.size(), 8u);
    EXPECT_TRUE(car.defaultLightsMade);
    EXPECT_EQ(car.world->_model.lights.size(), 3u);
    ASSERT_NE(car.floorNode, nullptr);
    EXPECT_EQ(car.floorNode->name, GltfScene::kFloorNodeName);
    // Shadows off (K): three cube shadow maps per frame are too slow for a test context.
    keyboard.pressed['K'] = 1;
    const Pixels pixels = drawAt(2.0);
    EXPECT_FALSE(viewer.switches().shadows);
    EXPECT_GT(litPixels(pixels), kSize * kSize / 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneClassesGlTest, ViewerKeysSwitchCamerasTogglesAndCycleToTheGridModel) {
    playMusic("data/music/brumvale-skyward.xml", kViewerTracks);
    build("GLTF");
    const auto& viewer = static_cast<const GLTF&>(*scene);
    keyboard.pressed['K'] = 1;
    drawAt(1.0);
    keyboard.pressed['3'] = 1;
    keyboard.pressed['H'] = 1;
    keyboard.pressed['T'] = 1;
    const Pixels withoutHelp = drawAt(1.0);
    EXPECT_EQ(viewer.models()[0]->cameraIndex, 2);
    EXPECT_EQ(viewer.models()[0]->world->_camera_number, 2);
    EXPECT_FALSE(viewer.switches().help);
    EXPECT_EQ(viewer.switches().textureDebug, TextureDebugMode::BaseColor);
    EXPECT_EQ(keyboard.pressed['3'], 0);

    // Previous from model 0 wraps to the last one, the grid of a single-mesh cube.
    keyboard.pressed[ViewerKey::F5] = 1;
    const Pixels grid = drawAt(1.0);
    ASSERT_EQ(viewer.currentModel(), 24u);
    const GltfScene& cube = *viewer.models()[24];
    ASSERT_TRUE(cube.loaded);
    const auto& node = cube.world->GetNodeByIndex(1);
    EXPECT_EQ(node->local_matrices.size(), 125u);
    EXPECT_GT(litPixels(grid), 0);
    keyboard.pressed[ViewerKey::PageDown] = 1;
    drawAt(1.0);
    EXPECT_EQ(viewer.currentModel(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneClassesGlTest, ViewerRecordWithCamerasAndLightsAndItsReload) {
    GltfScene record("data/models/gltf-samples/Future Car/Future Car.gltf", false);
    record.width = kSize;
    record.height = kSize;
    record.aspect = 1.0f;
    record.load();
    Objects3D& world = *record.world;
    EXPECT_EQ(world._model.cameras.size(), 10u) << "the file's two, then the eight prepared";
    EXPECT_EQ(world._model.lights.size(), 3u);
    EXPECT_FALSE(record.defaultLightsMade);
    // After a reload the file's two cameras replace the ten: a camera index past them comes back to 0.
    record.cameraIndex = 9;
    record.reload();
    EXPECT_EQ(world._model.cameras.size(), 2u);
    EXPECT_EQ(record.cameraIndex, 0);
    EXPECT_NE(record.floorNode, nullptr);
    EXPECT_EQ(record.floorNode->name, GltfScene::kFloorNodeName);
}

TEST_F(SceneClassesGlTest, ViewerGridGoesOnTheOnlyMeshNodeOfATextGltf) {
    GltfScene record("data/models/gltf-samples/ladder/model.gltf", true);
    record.load();
    const ModelData& store = record.world->_model;
    const int32_t node = gridNodeIndex(store);
    // The floor added a second mesh, so the node is found by name.
    const auto& ladder = record.world->GetNode("model-Ladder");
    EXPECT_EQ(node, -1);
    EXPECT_EQ(ladder->local_matrices.size(), 125u);
    EXPECT_EQ(record.world->GetNodeMaterial(ladder)->instance_base_colors.size(), 125u);
}

TEST_F(SceneClassesGlTest, ViewerRecordsWithTexturesAndMorphTargets) {
    // Embedded textures, one of them emissive: the world turns its glow pass on.
    GltfScene helmet("data/models/gltf-samples/DamagedHelmet/glTF-Binary/DamagedHelmet.glb", false);
    helmet.load();
    const auto& shell = helmet.world->GetMaterial("Shell");
    EXPECT_NE(shell->base_color_texture, nullptr);
    EXPECT_NE(shell->emissive_texture, nullptr);
    EXPECT_TRUE(helmet.world->_glow_pass);
    // A text file whose buffer and images (a JPEG and a PNG in a folder) lie beside it.
    GltfScene earth("data/models/modelbay/planet_earth/scene.gltf", false);
    earth.load();
    const auto& surface = earth.world->GetMaterial("Earth");
    EXPECT_NE(surface->base_color_texture, nullptr);
    EXPECT_NE(surface->emissive_texture, nullptr);
    // Two morph targets; the node's own weights win over the mesh's.
    GltfScene bottle("data/models/gltf-samples/WaterBottle/glTF-Binary/WaterBottle.glb", false);
    bottle.load();
    const auto& node = bottle.world->GetNode("WaterBottle-Bottle");
    EXPECT_EQ(node->morph_weights, (std::vector<float>{0.5f, 0.25f}));
    size_t targets = 0;
    for (const auto& primitive : bottle.world->_model.primitives) targets += primitive->morph_targets.size();
    EXPECT_EQ(targets, 2u);
    EXPECT_EQ(bottle.world->_model.animations.size(), 1u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Production 9's scenes with its own music: 600 beats a minute, note track 0 with four keys.
class GlowScenesGlTest : public SceneClassesGlTest {
protected:
    const char* musicFile() const override { return "data/music/quorl_2022_acid.xml"; }
    const char* trackFolder() const override { return "data/sync_tracker/set9/"; }

    GlowBlobs& buildGlowBlobs() {
        build("GlowBlobs");
        auto& blobs = static_cast<GlowBlobs&>(*scene);
        // The scene casts shadows in every frame; a small map keeps the software renderer quick.
        for (const auto& light : blobs.world()._model.lights) light->shadowSize = 64;
        return blobs;
    }
};

TEST_F(GlowScenesGlTest, GlowBlobsDrawsCraftsVolleysFormationGreetingsAndReflection) {
    // As in the capture tests' programs: small flame buffers, a shadow cube of at most 256.
    struct TestSizes {
        TestSizes() { getSystemGlobals().config->testSizes = true; }
        ~TestSizes() { getSystemGlobals().config->testSizes = false; }
    } testSizes;
    GlowBlobs& blobs = buildGlowBlobs();
    for (const char* name : {"cubeEnabled", "grtzEnabled", "coreEnabled", "cubeGlowCubes", "grtzGlowCubes"}) {
        holdTrack(name, 1.0f);
    }
    // The last greeting alone: five at once are thousands of cubes, each drawn in every pass (six
    // shadow faces, the reflection, the world, the glow), which a software renderer shades slowly.
    holdTrack("grtzGreetNum", 13.5f);
    holdTrack("cubeDist", 0.0f);
    Objects3D& world = blobs.world();
    // The world's first frame comes out black (the renderer's), so it is not looked at.
    drawAt(0.0);
    // Beat 98 at 600 a minute: the first red volleys are in flight, twins side by side.
    const Pixels pixels = drawAt(9.8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(litPixels(pixels), kSize * kSize / 4);
    EXPECT_EQ(world.GetNode("EvilProjectileNode")->local_matrices.size(), 2u * 9u);
    EXPECT_TRUE(world.GetNode("RoswellProjectileNode")->local_matrices.empty());
    // Three red crafts with eight light spheres each, under one craft node of three instances.
    EXPECT_EQ(world.GetNode("EvilNode")->local_matrices.size(), 3u);
    EXPECT_EQ(world.GetNode("EvilSphereNode")->local_matrices.size(), 8u);
    // The default cell distance 0 folds the formation into its centre without failing.
    const auto& formation = world.GetNode("CubeFormersCube")->local_matrices;
    ASSERT_EQ(formation.size(), 512u);
    EXPECT_EQ(formation[0], glm::mat4(1.0f));
    EXPECT_EQ(world.GetMaterial("CubeFormersMaterial")->instance_emission_colors.size(), 512u);
    EXPECT_TRUE(world.GetNode("GreetzCube")->visible);
    EXPECT_FALSE(world.GetNode("GreetzCube")->local_matrices.empty());
    EXPECT_TRUE(world.GetNode("CoreNode")->visible);
    EXPECT_TRUE(world.GetNode("FloorNode")->visible);
    EXPECT_EQ(world._model.lights.at(0)->shadowAllocatedSize, 64);
    const auto& flame = world.GetMaterial("RoswellEngineMaterial")->base_color_texture;
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->_width, 128);

    // Without the reflection the floor and the spheres go; the spheres do not come back with it.
    holdTrack("gblbUpsideDown", 0.0f);
    drawAt(10.0);
    EXPECT_FALSE(world.GetNode("SphereNode")->visible);
    EXPECT_FALSE(world.GetNode("FloorNode")->visible);
    holdTrack("gblbUpsideDown", 1.0f);
    EXPECT_GT(litPixels(drawAt(10.2)), kSize * kSize / 4);
    EXPECT_FALSE(world.GetNode("SphereNode")->visible);
    EXPECT_TRUE(world.GetNode("FloorNode")->visible);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Each kind of craft switches its light spheres with its own track.
    EXPECT_NE(world.GetMaterial("EvilSphereMaterial")->emissive, glm::vec3(0.0f));
    holdTrack("gblbRedLights", 0.0f);
    drawAt(10.4);
    EXPECT_EQ(world.GetMaterial("EvilSphereMaterial")->emissive, glm::vec3(0.0f));
    EXPECT_NE(world.GetMaterial("RoswellSphereMaterial")->emissive, glm::vec3(0.0f));
}

TEST_F(GlowScenesGlTest, GlowTextAddsBothCaptionsAndNothingWhenFadedOut) {
    build("GlowText");
    const auto& text = static_cast<const GlowText&>(*scene);
    ASSERT_EQ(text.buffers().size(), 2u);
    EXPECT_EQ(text.buffers()[0]->_width, kSize);
    const Pixels shown = drawAt(1.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(litPixels(shown), 0);
    EXPECT_LT(litPixels(shown), kSize * kSize);
    holdTrack("textFade", 0.0f);
    holdTrack("textFade2", 0.0f);
    EXPECT_EQ(litPixels(drawAt(1.5)), 0);
}

// Production 6's scene with its music: note track 1 plays two keys.
class CubeFormersGlTest : public SceneClassesGlTest {
protected:
    const char* musicFile() const override { return "data/music/quorl2019.xml"; }
    const char* trackFolder() const override { return "data/sync_tracker/set6/"; }
};

TEST_F(CubeFormersGlTest, EachSubSceneDrawsUnderTheSkyAndTheGreetingsKeepTheirFirstCube) {
    build("CubeFormers");
    auto& formers = static_cast<CubeFormers&>(*scene);
    // The scene casts shadows in every frame; a small map keeps the software renderer quick.
    for (const auto& light : formers.models()[0]->_model.lights) light->shadowSize = 64;
    holdTrack("glowCubes", 2.0f);
    drawAt(0.0);
    // One frame with the shadow pass, the rest without it to keep the software renderer quick.
    holdTrack("shadows", 0.0f);
    for (const float shown : {0.0f, 1.0f, 2.0f}) {
        holdTrack("subScene", shown);
        const Pixels pixels = drawAt(3.0 + shown);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << shown;
        EXPECT_GT(litPixels(pixels), kSize) << shown;
    }
    EXPECT_EQ(formers.mainLight().color, glm::vec3(1.0f, 0.8f, 0.4f));
    // Greeting 0's first cube is a casing cube of the grid's corner, not turned at the origin.
    const std::vector<glm::mat4>& greetings = formers.models()[2]->GetMasterNode()->local_matrices;
    ASSERT_FALSE(greetings.empty());
    EXPECT_EQ(greetings[0][0], glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_NE(glm::vec3(greetings[0][3]), glm::vec3(0.0f));
    // A greeting number before the first reads nothing before the list.
    holdTrack("greetNum", -3.0f);
    drawAt(6.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Production 10's scenes with its mp3 (no note data).
class Marlin23GlTest : public SceneClassesGlTest {
protected:
    const char* musicFile() const override { return "data/music/hey-fribbo-09.mp3"; }
    const char* trackFolder() const override { return "data/sync_tracker/set10/"; }
};

TEST_F(Marlin23GlTest, TrainsFollowEveryPathOfTheDrawingUnderTheStars) {
    build("Marlin23");
    const auto& marlin = static_cast<const Marlin23&>(*scene);
    ASSERT_EQ(marlin.shapes().size(), 3u);
    ASSERT_NE(marlin.stars(), nullptr);
    EXPECT_EQ(marlin.stars()->particles().size(), marlin.starPoints().size());
    drawAt(0.0);
    const Pixels pixels = drawAt(2.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(litPixels(pixels), kSize);
    // The boxes are the trains' own: switched off, the trains hide their node and the same moment
    // looks otherwise. (The trains are stepped only when their step changes, hence the other time.)
    holdTrack("fftrEnable", 0.0f);
    drawAt(2.5);
    const Pixels withoutTrains = drawAt(2.0);
    EXPECT_FALSE(static_cast<Marlin23&>(*scene).world().GetNode("cube_flat-Cube")->visible);
    EXPECT_NE(withoutTrains.bytes, pixels.bytes);
    // Switched on again, the moment looks as it did: the difference was the trains'.
    holdTrack("fftrEnable", 1.0f);
    drawAt(2.5);
    EXPECT_EQ(drawAt(2.0).bytes, pixels.bytes);
}

TEST_F(Marlin23GlTest, CaptionsPrintAndVanishWhenFadedOut) {
    build("Marlin23Text");
    EXPECT_GT(litPixels(drawAt(1.0)), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    holdTrack("textFade", 0.0f);
    holdTrack("textFade2", 0.0f);
    EXPECT_EQ(litPixels(drawAt(1.5)), 0);
}

// Production 7's train scene with its music: 15 note tracks, the keyboard's in track 14.
class ZrtTrainGlTest : public SceneClassesGlTest {
protected:
    const char* musicFile() const override { return "data/music/vindhaug2020.xml"; }
    const char* trackFolder() const override { return "data/sync_tracker/set7/"; }

    // The scene makes its shadow map in init; a small one keeps the software renderer quick.
    void beforeInit(Scene& built) override {
        ZRTTrain& train = static_cast<ZRTTrain&>(built);
        train.shadowSize = 64;
        if (modelCameraPosition) {
            // What a model that brings its own camera leaves in the world before the scene's own.
            train.world()._model.AddCamera()->LookAt(*modelCameraPosition, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        }
    }
    std::optional<glm::vec3> modelCameraPosition;

    ZRTTrain& buildTrain() {
        build("ZRTTrain");
        return static_cast<ZRTTrain&>(*scene);
    }
};

TEST_F(ZrtTrainGlTest, InitBuildsBothWorldsAndEveryFrameModeDrawsItsLayers) {
    ZRTTrain& train = buildTrain();
    Objects3D& world = train.world();
    ASSERT_FALSE(world._model.cameras.empty());
    EXPECT_EQ(world._model.cameras.back(), train.sceneCamera());
    EXPECT_EQ(world._model.cameras.front(), train.sceneCamera());  // the models bring no camera
    EXPECT_EQ(world._model.lights.back(), train.mainLight());
    ASSERT_EQ(train.spriteWorld()._model.cameras.size(), 1u);
    EXPECT_EQ(train.spriteWorld()._model.cameras[0], train.sceneCamera());
    EXPECT_TRUE(train.spriteWorld()._model.lights.empty());
    EXPECT_TRUE(world._glow_pass);
    ASSERT_NE(world._glow_fbo, nullptr);
    // The three cube loads, the keyboard's templates with one emission entry per instance.
    for (const char* name : {"cube_flat-Cube", "cube_flat-Cube-1", "cube_flat-Cube-2"}) {
        EXPECT_NE(world.GetNode(name), nullptr) << name;
    }
    const auto& lists = train.keyboardLayer().emissionLists();
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0]->size(), 20u);
    EXPECT_EQ(lists[1]->size(), 25u);
    EXPECT_EQ(lists[2]->size(), 15u);
    EXPECT_EQ(lists[3]->size(), 1u);
    EXPECT_EQ(world.GetNode("keyboard-Knob_012")->local_matrices.size(), 24u);
    EXPECT_FALSE(world.GetNode("keyboard-Knob_000")->visible);
    EXPECT_FALSE(world.GetNode("keyboard-Key_05")->visible);
    EXPECT_TRUE(world.GetNode("keyboard-Fader_002")->visible);
    EXPECT_FALSE(world.GetNode("keyboard-Fader_003")->visible);
    // One spectrum per 1/16 beat of the 24 second piece at 140 BPM.
    EXPECT_EQ(train.barField().snapshots().stored(), static_cast<size_t>(24.0 * 140.0 * 16.0 / 60.0 + 1.0));

    // Full-screen ASCII (the roto-zoomer): only the 64 x 36 letterbox is drawn.
    holdTrack("asciiFullScreen", 1.0f);
    holdTrack("asciiScene", 1.0f);
    const Pixels ascii = drawAt(1.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(train.asciiLayer().engine()->viewportHeight, 36);
    int litOutside = 0;
    int litInside = 0;
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            const uint8_t* p = ascii.at(x, y);
            const bool lit = p[0] > 8 || p[1] > 8 || p[2] > 8;
            (y >= 14 && y < 50 ? litInside : litOutside) += lit ? 1 : 0;
        }
    }
    EXPECT_EQ(litOutside, 0);
    EXPECT_GT(litInside, kSize * 36 / 4);

    // The full frame: fire, bar field and keyboard on, at a chord of the keyboard's track.
    holdTrack("asciiFullScreen", 0.0f);
    holdTrack("asciiScene", 0.0f);
    holdTrack("shadowEnabled", 0.0f);
    holdTrack("fftrEnable", 1.0f);
    holdTrack("keybEnable", 1.0f);
    drawAt(8.0);
    const Pixels frame = drawAt(8.6);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(litPixels(frame), kSize * kSize / 4);
    const SceneNode& bars = *world.GetNode("cube_flat-Cube");
    EXPECT_TRUE(bars.visible);
    EXPECT_GE(bars.local_matrices.size(), 16u * 48u);
    EXPECT_EQ(world.GetNodeMaterial(world.GetNode("cube_flat-Cube"))->instance_emission_colors.size(),
              bars.local_matrices.size());
    bool keyLit = false;
    for (const auto* list : train.keyboardLayer().emissionLists()) {
        for (const glm::vec3& emission : *list) keyLit = keyLit || emission.x > 0.0f;
    }
    EXPECT_TRUE(keyLit);
    EXPECT_TRUE(world.GetNode("keyboard")->visible);

    // Past the end of the music the rows read beyond the snapshot table: zeros, no failure.
    const Pixels past = drawAt(40.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(litPixels(past), 0);
    EXPECT_GE(bars.local_matrices.size(), 16u * 48u);
}

TEST_F(ZrtTrainGlTest, BothWorldsLookThroughTheSceneCameraWhenAModelBringsOne) {
    modelCameraPosition = glm::vec3(500.0f, 500.0f, 500.0f);
    ZRTTrain& train = buildTrain();
    Objects3D& world = train.world();
    ASSERT_EQ(world._model.cameras.size(), 2u);
    const std::shared_ptr<Camera> modelCamera = world._model.cameras.front();
    EXPECT_NE(modelCamera, train.sceneCamera());
    EXPECT_EQ(world._model.cameras.at(static_cast<size_t>(world._camera_number)), train.sceneCamera());
    EXPECT_EQ(train.spriteWorld()._model.cameras.at(0), train.sceneCamera());

    // The camera tracks drive the camera both worlds draw through; the model's stays where it was.
    holdTrack("shadowEnabled", 0.0f);
    EXPECT_GT(litPixels(drawAt(8.0)), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(world._model.cameras.at(static_cast<size_t>(world._camera_number)), train.sceneCamera());
    EXPECT_EQ(modelCamera->eye, glm::vec3(500.0f, 500.0f, 500.0f));
    EXPECT_NE(train.sceneCamera()->eye, glm::vec3(500.0f, 500.0f, 500.0f));
}

// Production 8's rocket scenes, probe and Earth with its music: 400 beats a minute, 0.15 s a beat.
class SkywardScenesGlTest : public SceneClassesGlTest {
protected:
    const char* musicFile() const override { return "data/music/brumvale-skyward.xml"; }
    const char* trackFolder() const override { return "data/sync_tracker/set8/"; }

    static double atBeat(double beat) { return beat * 60.0 / 400.0; }

    // A second scene beside the fixture's, sharing its music and model cache.
    std::unique_ptr<Scene> another(const std::string& className) { return prepared(make_scene(className)); }

    // A scene built outside the classes table, set up and initialised as the manager does.
    std::unique_ptr<Scene> prepared(std::unique_ptr<Scene> other) {
        other->keyboard = &keyboard;
        other->mouse = &mouse;
        other->music = music.get();
        other->commonFbo = commonFbo.get();
        other->modelCache = modelCache.get();
        resetGLState();
        other->init();
        other->resize(kSize, kSize);
        return other;
    }
};

glm::vec3 origin(const glm::mat4& matrix) {
    return glm::vec3(matrix[3]);
}

TEST_F(SkywardScenesGlTest, EarthIsSharedShiftedAndEnlargedAndMovesApartFromTheSeparationsCopy) {
    build("Tz22Earth");
    Objects3D& world = static_cast<Tz22Earth&>(*scene).world();
    const glm::mat4 master = world.GetMasterNode()->local_matrices.at(0);
    EXPECT_EQ(origin(master), glm::vec3(-500.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(master * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)) - origin(master)), 100.0f);
    drawAt(0.0);
    EXPECT_GT(litPixels(drawAt(atBeat(132))), kSize * kSize / 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The separation shows the same loaded Earth under a node of its own.
    std::unique_ptr<Scene> separation = another("Tz22KnarrSeparation");
    EXPECT_EQ(modelCache->size(), 1u);
    const glm::mat4 before = world.GetNode("Earth")->local_matrices.at(0);
    music->set_seconds(atBeat(170));
    music->update();
    separation->draw();
    EXPECT_EQ(world.GetNode("Earth")->local_matrices.at(0), before);
    EXPECT_EQ(origin(static_cast<Tz22KnarrSeparation&>(*separation).earth().local_matrices.at(0)),
              glm::vec3(0.0f, -500.0f, 0.0f));
}

TEST_F(SkywardScenesGlTest, ProbeFollowsItsTracksAndSurvivesAnAxisWithoutDirection) {
    // Small shadow maps: the scene makes them at load, and the lights' own would be slow here.
    scene = prepared(std::make_unique<Tz22Probe5Solo>(64));
    auto& probe = static_cast<Tz22Probe5Solo&>(*scene);
    EXPECT_TRUE(probe.world()._shadows);
    for (const auto& light : probe.world()._model.lights) {
        EXPECT_TRUE(light->castShadows);
        EXPECT_EQ(light->shadowAllocatedSize, 64);
    }
    drawAt(0.0);
    const Pixels pixels = drawAt(atBeat(118));
    EXPECT_GT(litPixels(pixels), kSize);
    EXPECT_EQ(probe.probe().local_matrices.at(0), probeMatrix(readProbeTracks(*music)));
    for (const char* axis : {"probeRotX", "probeRotY", "probeRotZ"}) holdTrack(axis, 0.0f);
    drawAt(atBeat(119));
    const glm::mat4 matrix = probe.probe().local_matrices.at(0);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) EXPECT_TRUE(std::isfinite(matrix[column][row]));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkywardScenesGlTest, LaunchRaisesTheRocketDropsTheBoostersAndDrivesItsEmitters) {
    build("Tz22NewLaunch");
    auto& launch = static_cast<Tz22NewLaunch&>(*scene);
    Objects3D& world = launch.world();
    EXPECT_EQ(origin(world.GetNode(Tz22NewLaunch::kLaunchComplex)->local_matrices.at(0)), glm::vec3(0, 0, -6));
    EXPECT_EQ(world.GetNode("Smoke node")->effects.size(), 1u);
    // Every nozzle lost its marker and carries its engine, then its fume emitter.
    for (int32_t key = 1; key <= 4; ++key) {
        const SceneNode& nozzle = *world.GetNode(rocketNozzleName("JK3", key));
        EXPECT_TRUE(nozzle.meshes.empty()) << key;
        ASSERT_EQ(nozzle.effects.size(), 2u) << key;
        EXPECT_EQ(nozzle.effects[0], launch.engines().at(key));
        EXPECT_EQ(nozzle.effects[1], launch.fumes().at(key));
    }
    EXPECT_EQ(launch.engines().at(2)->_params.start_beat, 172.0f);
    EXPECT_EQ(launch.engines().at(3)->_params.start_beat, 82.0f);
    EXPECT_EQ(launch.fumes().at(2)->_params.start_beat, 0.0f);
    EXPECT_EQ(launch.fumes().at(1)->_params.start_beat, 68.0f);
    const float size = launch.sceneSize();
    EXPECT_GT(size, 80.0f);

    drawAt(0.0);
    holdTrack("lnchSeparation", 1.0f);
    holdTrack("lnchElevation", 30.0f);
    holdTrack("emtrAlpha", 0.5f);
    holdTrack("smokNumParticles", -40.0f);
    const Pixels pixels = drawAt(atBeat(95));
    EXPECT_GT(litPixels(pixels), kSize * kSize / 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(origin(launch.parts().at(0)->local_matrices.at(0)), glm::vec3(0.0f, 30.0f, 0.0f));
    EXPECT_EQ(launch.engines().at(1)->_params.alpha, 0.1f);
    EXPECT_EQ(launch.engines().at(4)->_params.alpha, 0.5f);
    EXPECT_EQ(launch.smoke().front()->_params.num_particles, 0u);
    // The exhaust light rides with the rocket; the size stays the load-time one.
    EXPECT_FLOAT_EQ(launch.exhaustLight().position.y, 30.0f + music->get_value("exltY"));
    EXPECT_EQ(launch.sceneSize(), size);
}

TEST_F(SkywardScenesGlTest, SeparationPushesTheStagesApartWithoutBoostersOrClouds) {
    build("Tz22KnarrSeparation");
    auto& separation = static_cast<Tz22KnarrSeparation&>(*scene);
    Objects3D& world = separation.world();
    const glm::vec3 lower = origin(separation.lowerStage().local_matrices.at(0));
    const glm::vec3 upper = origin(separation.upperStage().local_matrices.at(0));
    EXPECT_EQ(separation.nozzleA()._params.end_beat, 176.0f);
    EXPECT_EQ(separation.nozzleB()._params.start_beat, 180.0f);
    EXPECT_TRUE(world.GetNode(rocketNozzleName("JK3", 2))->meshes.empty());
    drawAt(0.0);
    holdTrack("lnchSeparation", 2.0f);
    const Pixels pixels = drawAt(atBeat(170));
    // The stages over black space (the production lifts the day sky out of view): about a tenth.
    EXPECT_GT(litPixels(pixels), kSize * kSize / 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(origin(separation.lowerStage().local_matrices.at(0)), lower - glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(origin(separation.upperStage().local_matrices.at(0)), upper + glm::vec3(0.0f, 2.0f, 0.0f));
    const std::vector<const SceneNode*> hiddenNodes{&separation.clouds(), world.GetNode("JK3-Rocket Baked").get(),
                                                    world.GetNode("JK3-Rocket Baked.001").get()};
    for (const SceneNode* hidden : hiddenNodes) {
        EXPECT_FALSE(hidden->visible);
        EXPECT_FALSE(hidden->enabled);
    }
}

// Production 8's space scenes with its music (note track "MIDI 2077") and a folder without track
// files: every track keeps its default unless a test holds it.
class SkywardGlTest : public SceneClassesGlTest {
protected:
    const char* musicFile() const override { return "data/music/brumvale-skyward.xml"; }
    const char* trackFolder() const override { return "tests/scenes/no_track_files/"; }

    void lookFrom(const glm::vec3& eye, const glm::vec3& lookAt) {
        const char* names[] = {"cameraEyeX", "cameraEyeY", "cameraEyeZ", "cameraDstX", "cameraDstY", "cameraDstZ"};
        const float values[] = {eye.x, eye.y, eye.z, lookAt.x, lookAt.y, lookAt.z};
        for (int i = 0; i < 6; ++i) holdTrack(names[i], values[i]);
    }
};

TEST_F(SkywardGlTest, CaptionsPrintTheChosenPairAndNothingWhenFadedOut) {
    build("Tz22text");
    holdTrack("textScene", 6.0f);
    EXPECT_GT(litPixels(drawAt(1.0)), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    holdTrack("textFade", 0.0f);
    holdTrack("textFade2", 0.0f);
    EXPECT_EQ(litPixels(drawAt(1.5)), 0);
}

TEST_F(SkywardGlTest, SpectrumPlanetTurnsByDefaultAndSurvivesOneBandAndTimesPastTheSong) {
    build("Tz22FftPlanet");
    auto& planet = static_cast<Tz22FftPlanet&>(*scene);
    lookFrom({0.0f, 12.0f, 30.0f}, {0.0f, 2.0f, 0.0f});
    drawAt(0.0);
    EXPECT_GT(litPixels(drawAt(2.0)), kSize * kSize / 8);
    EXPECT_EQ(planet.planet().local_matrices.at(0), fftPlanetRotation(1.0f)) << "no keys: one radian";
    EXPECT_FALSE(planet.cube().local_matrices.empty());
    // One band (no spread of bins to divide) at a time far past the song's spectra.
    holdTrack("fftrBands", 1.0f);
    drawAt(10000.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkywardGlTest, StarSystemCentresItsStarsAndDrawsThemOverTheProbe) {
    build("Tz22StarSystem");
    auto& system = static_cast<Tz22StarSystem&>(*scene);
    ASSERT_GT(system.stars().size(), 50u);
    EXPECT_EQ(system.particles().particles().size(), system.stars().size());
    lookFrom({0.0f, 30.0f, 420.0f}, {0.0f, 0.0f, 0.0f});
    holdTrack("starDrawCount", 0.0f);
    holdTrack("starSize", 40.0f);
    drawAt(0.0);
    const Pixels all = drawAt(1.0);
    EXPECT_GT(litPixels(all), kSize);
    EXPECT_EQ(system.particles().alphas.size(), system.stars().size());
    EXPECT_EQ(system.probe().local_matrices.at(0)[3], glm::vec4(5.0f, 5.0f, 5.0f, 1.0f));
    // The sky box lights every pixel: three stars against all of them show as a change.
    holdTrack("starDrawCount", 3.0f);
    EXPECT_GT(maxDifference(drawAt(1.0), all), 32);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkywardGlTest, SpacePlanktonSheetIsInvisibleUntilTheFrontMovesAndBlendsAsItsTrackSays) {
    build("Tz22SpacePlankton");
    auto& plankton = static_cast<Tz22SpacePlankton&>(*scene);
    Objects3D& world = plankton.world();
    lookFrom({0.0f, 25.0f, -30.0f}, {0.0f, 0.0f, 45.0f});
    holdTrack("gridPlanetSize", 0.0f);
    const Pixels hidden = drawAt(1.0);
    const auto& rods = world.GetNode(Tz22SpacePlankton::kRodNode);
    const auto& material = world.GetNodeMaterial(rods);
    EXPECT_EQ(rods->local_matrices.size(), 31356u);
    EXPECT_EQ(material->instance_emission_colors.size(), 31356u);
    EXPECT_EQ(material->blend_src, static_cast<uint32_t>(GL_ONE));
    EXPECT_FALSE(material->unlit);
    holdTrack("gridProgress", 100.0f);
    holdTrack("gridBlendMode", 3.0f);
    const Pixels parted = drawAt(2.0);
    EXPECT_EQ(material->blend_src, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(material->blend_dst, static_cast<uint32_t>(GL_ONE));
    EXPECT_TRUE(material->unlit);
    EXPECT_GT(maxDifference(parted, hidden), 32) << "the parted sheet shows over the sky";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkywardGlTest, PlanetRibbonsFollowTheNoteTrackAndStandOneSample) {
    build("Tz22PlanetRibbons");
    auto& rings = static_cast<Tz22PlanetRibbons&>(*scene);
    EXPECT_EQ(rings.noteTrack(), music->track_index("MIDI 2077"));
    ASSERT_EQ(rings.ribbons().size(), 7u);
    lookFrom({0.0f, 2.2f, 4.2f}, {0.0f, 0.0f, 0.0f});
    drawAt(0.0);
    const Pixels pixels = drawAt(4.0);
    EXPECT_GT(litPixels(pixels), kSize * kSize / 8);
    EXPECT_EQ(rings.ribbons()[0]->positions.size(), 2u * 1024u * 3u);
    EXPECT_GT(rings.history().cursor(), 0);
    float loudest = 0.0f;
    for (const auto& history : rings.history().histories()) {
        for (const float value : history) loudest = std::max(loudest, value);
    }
    EXPECT_GT(loudest, 0.0f) << "the notes' envelopes reach the ribbons";
    // A sample count below 1 keeps one sample.
    holdTrack("prbnSamples", 0.0f);
    drawAt(4.5);
    EXPECT_EQ(rings.ribbons()[0]->positions.size(), 2u * 3u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Only a capture-test build (SystemConfig::testSizes) gets the smaller atlas from the factory.
TEST_F(SkywardGlTest, GreetSpinnerFactoryTakesTheTestAtlasOnlyInCaptureTestBuilds) {
    SystemConfig& config = *getSystemGlobals().config;
    for (const bool testSizes : {false, true}) {
        config.testSizes = testSizes;
        const std::unique_ptr<Scene> made = makeGreetSpinner();
        EXPECT_EQ(static_cast<GreetSpinner&>(*made).atlas().side, testSizes ? 7 * 128 : 7168);
    }
    config.testSizes = false;
}

TEST_F(SkywardGlTest, GreetSpinnerSpellsTheLineWithGlowingLettersAndLampsThatShowMotion) {
    build(std::make_unique<GreetSpinner>(GreetSpinner::TestSizes{.cellPixels = 32, .shadowSize = 16}));
    auto& spinner = static_cast<GreetSpinner&>(*scene);
    EXPECT_EQ(spinner.atlas().side, 7 * 32);
    EXPECT_EQ(spinner.atlasBuffer()._width, 7 * 32);
    EXPECT_EQ(spinner.letters().size(), 48u);
    Objects3D& world = spinner.world();
    ASSERT_EQ(world._model.lights.size(), 3u);
    lookFrom({0.0f, 3.0f, 28.0f}, {0.0f, 0.0f, -4.0f});
    holdTrack("grspGroup", 8.0f);
    holdTrack("grspProgress", 0.0f);
    drawAt(0.0);
    EXPECT_GT(litPixels(drawAt(1.0)), kSize * kSize / 8);
    EXPECT_EQ(spinner.wheel().local_matrices.size(), 25u);
    const auto materialOf = [&](char c) {
        return world.GetMeshByIndex(spinner.letters().at(c)->meshes.at(0))->primitives.at(0)->material->name;
    };
    const std::string& current = greetLines()[8];
    const std::string& next = greetLines()[9];
    EXPECT_EQ(materialOf(wheelCharacter(current[0])), "box_glow");
    EXPECT_EQ(materialOf('\\'), "box");
    EXPECT_EQ(world._model.lights[1]->color, GreetSpinner::kRestingColour);
    EXPECT_EQ(world.GetMaterial("box_glow")->emissive, GreetSpinner::kRestingColour);

    holdTrack("grspProgress", 0.6f);
    holdTrack("light2Y", 3.0f);
    drawAt(2.0);
    EXPECT_EQ(materialOf(wheelCharacter(next[0])), "box_glow");
    EXPECT_EQ(world._model.lights[2]->color, GreetSpinner::kMovingColour);
    EXPECT_FLOAT_EQ(world._model.lights[1]->position.y, 3.0f);
    EXPECT_FLOAT_EQ(world._model.lights[2]->position.y, -3.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
