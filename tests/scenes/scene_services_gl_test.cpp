// The model cache sharing worlds between scenes, the common scene settings written into a world,
// and the manager building a production's scenes: services handed over before init, scenes made,
// initialised and sized one after the other.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects3d/objects3d.h"
#include "objects3d/scene_node.h"
#include "objects3d/variant_preparation.h"
#include "scenes.h"
#include "scenes/model_cache.h"
#include "scenes/scene.h"
#include "scenes/scene_settings.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/light/light.h"

namespace {

// Also serves the scene settings tests through an alias, since they build worlds too.
class ModelCacheTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The data file state and the mode are shared by the whole process, so values left by an
        // earlier test would otherwise decide where this one reads from.
        DataFile::reset();
        g_dataFileMode = 0;  // worlds read their shared resources from data/
    }
};

// The cache key is the path text exactly as given. The same file written with backslashes is a
// second entry with its own load, so callers must spell a path one way to share a model.
TEST_F(ModelCacheTest, OnePathIsLoadedOnceAndSharedSpellingsAreNot) {
    std::vector<std::string> loads;
    ModelCache cache([&loads](const std::string& path) {
        loads.push_back(path);
        return std::make_shared<Objects3D>();
    });
    // Raw pointers are enough for comparing, because the cache keeps its models alive for as long
    // as it exists.
    Objects3D* first = cache.get("data/models/earth.glb").get();
    Objects3D* again = cache.get("data/models/earth.glb").get();
    Objects3D* other = cache.get("data\\models\\earth.glb").get();
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(loads, (std::vector<std::string>{"data/models/earth.glb", "data\\models\\earth.glb"}));
    EXPECT_EQ(cache.size(), 2u);
}

// An exception from the loader reaches the caller and leaves no entry behind, so a later get for
// the same path runs the loader again and can succeed.
TEST_F(ModelCacheTest, AFailedLoadStoresNothing) {
    bool fail = true;
    // The flag is captured by reference, so changing it below alters what this same cache's loader
    // does.
    ModelCache cache([&fail](const std::string&) {
        if (fail) throw std::runtime_error("cannot read");
        return std::make_shared<Objects3D>();
    });
    EXPECT_THROW(cache.get("data/broken.glb"), std::runtime_error);
    EXPECT_EQ(cache.size(), 0u);
    fail = false;
    EXPECT_NE(cache.get("data/broken.glb"), nullptr);
}

TEST_F(ModelCacheTest, AddToShowsTheSharedModelUnderANodeNamedByTheStem) {
    ModelCache cache([](const std::string&) { return std::make_shared<Objects3D>(); });
    Objects3D world;
    std::shared_ptr<SceneNode> node = cache.addTo(world, "data/scenes/earth/earth.glb");
    EXPECT_EQ(node->name, "earth");
    ASSERT_EQ(world._child_worlds.size(), 1u);
    EXPECT_EQ(world._child_worlds[0], cache.get("data/scenes/earth/earth.glb"));
    EXPECT_EQ(world.GetNode("earth"), node);
    // Only the directory and the last extension are dropped, so model.tar.gz becomes model.tar.
    EXPECT_EQ(cache.addTo(world, "pack/model.tar.gz")->name, "model.tar");
    // The cache and the world each hold the model.
    EXPECT_EQ(cache.get("data/scenes/earth/earth.glb").use_count(), 2);
}

using SceneSettingsGlTest = ModelCacheTest;

// Follows one world through repeated calls: shadows off makes no maps, the first call with shadows
// on makes one map per light, and later calls reuse them.
TEST_F(SceneSettingsGlTest, ShadowsSwitchEveryLightAndMakeItsMapOnce) {
    Objects3D world;
    for (int i = 0; i < 2; ++i) {
        world._model.lights.push_back(std::make_shared<Light>());
        world._model.lights.back()->shadowSize = 16;  // small: only its existence matters here
    }
    // Shadows are not set here, so the first call uses their default, off.
    SceneSettings settings;
    settings.glowPass = true;
    settings.skyBoxHeight = 2.5f;
    settings.cameraNumber = 1;
    apply_scene_settings(settings, world);
    EXPECT_FALSE(world._shadows);
    EXPECT_TRUE(world._glow_pass);
    EXPECT_FLOAT_EQ(world._skybox.position.y, 2.5f);
    EXPECT_EQ(world._camera_number, 1);
    for (const std::shared_ptr<Light>& light : world._model.lights) {
        EXPECT_FALSE(light->castShadows);
        EXPECT_EQ(light->shadowCubeTexture, 0u);  // no map while shadows are off
    }

    settings.shadows = true;
    apply_scene_settings(settings, world);
    std::vector<uint32_t> maps;
    for (const std::shared_ptr<Light>& light : world._model.lights) {
        EXPECT_TRUE(light->castShadows);
        ASSERT_NE(light->shadowCubeTexture, 0u);
        maps.push_back(light->shadowCubeTexture);
    }
    // Later frames keep the maps they made; switching shadows off keeps them too.
    for (const bool shadows : {true, true, false}) {
        settings.shadows = shadows;
        apply_scene_settings(settings, world);
        EXPECT_EQ(world._shadows, shadows);
        // Equal ids show that the textures from the first call are still in use. Making new ones
        // on each call would cost a cube map per light per frame.
        for (size_t i = 0; i < maps.size(); ++i) {
            EXPECT_EQ(world._model.lights[i]->castShadows, shadows);
            EXPECT_EQ(world._model.lights[i]->shadowCubeTexture, maps[i]);
        }
    }
}

// A scene that writes down what the manager does with it.
class RecordingScene : public Scene {
public:
    // The event list is held by reference and the destructor writes to it too, so it must outlive
    // the scene.
    RecordingScene(std::string name, std::vector<std::string>& events) : name_(std::move(name)), events_(events) {
        events_.push_back(name_ + " made");
    }
    ~RecordingScene() override { events_.push_back(name_ + " destroyed"); }
    void init() override {
        events_.push_back(name_ + " init");
        // Copied at this moment because init is where a scene may first rely on its services.
        // Reading the members after the build would not show whether they were set in time.
        servicesAtInit = {keyboard, mouse, music, commonFbo, modelCache, aspect};
    }
    void draw() override {}
    void resize(int newWidth, int newHeight) override {
        // The base class stores the width and height that the test reads later, so an override
        // must still call it.
        Scene::resize(newWidth, newHeight);
        events_.push_back(name_ + " resize " + std::to_string(newWidth) + "x" + std::to_string(newHeight));
    }

    // The null and zero defaults make a service that was not handed over before init stand out in
    // the comparisons.
    struct Services {
        KeyboardState* keyboard = nullptr;
        MouseState* mouse = nullptr;
        Music* music = nullptr;
        FBO* commonFbo = nullptr;
        ModelCache* modelCache = nullptr;
        float aspect = 0.0f;
    } servicesAtInit;

private:
    std::string name_;
    std::vector<std::string>& events_;
};

class BuildScenesTest : public GlTest {};

// Scene A must be made, initialised and sized before B's constructor runs; the shared event list
// proves the order across both scenes.
TEST_F(BuildScenesTest, EachSceneGetsItsServicesInitAndSizeBeforeTheNextIsMade) {
    std::vector<std::string> events;
    KeyboardState keyboard{};
    MouseState mouse{};
    ModelCache cache([](const std::string&) { return std::make_shared<Objects3D>(); });
    // The pointers are only handed over, never followed.
    auto* music = reinterpret_cast<Music*>(&events);
    auto* commonFbo = reinterpret_cast<FBO*>(&keyboard);
    // The last two numbers fit the 21:9 shape: 640 / (21 / 9) is about 274.3, so 274 rows.
    const SceneServices services{&keyboard, &mouse, music, commonFbo, &cache, 21.0f / 9.0f, 640, 274};
    int steps = 0;
    {
        std::vector<std::unique_ptr<Scene>> scenes;
        // The factory is called once per name in list order, and the last argument runs once for
        // each finished scene, which is why steps ends at 2.
        build_scenes(
            {"A", "B"}, [&events](const std::string& name) { return std::make_unique<RecordingScene>(name, events); },
            services, WorldSwitches{}, scenes, [&steps] { ++steps; });
        ASSERT_EQ(scenes.size(), 2u);
        for (const std::unique_ptr<Scene>& scene : scenes) {
            // The cast holds because the factory above makes nothing but RecordingScene.
            const auto& seen = static_cast<RecordingScene&>(*scene).servicesAtInit;
            EXPECT_EQ(seen.keyboard, &keyboard);
            EXPECT_EQ(seen.mouse, &mouse);
            EXPECT_EQ(seen.music, music);
            EXPECT_EQ(seen.commonFbo, commonFbo);
            EXPECT_EQ(seen.modelCache, &cache);
            EXPECT_FLOAT_EQ(seen.aspect, 21.0f / 9.0f);
            EXPECT_EQ(scene->width, 640);
            EXPECT_EQ(scene->height, 274);
        }
        // This adds the two "destroyed" entries, so it has to come before the comparison of events
        // below.
        scenes.clear();  // as the manager does, before its music goes
    }
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(events, (std::vector<std::string>{"A made", "A init", "A resize 640x274", "B made", "B init",
                                                "B resize 640x274", "A destroyed", "B destroyed"}));
}

// A factory signals an unknown class by returning null; build_scenes turns that into an exception
// carrying the class name and stops there.
TEST_F(BuildScenesTest, AClassWithoutASceneIsAnErrorNamingIt) {
    std::vector<std::string> events;
    std::vector<std::unique_ptr<Scene>> scenes;
    // The return type is spelled out because the two returns, a null pointer and a RecordingScene
    // pointer, have different types and could not be deduced as one.
    const auto make = [&events](const std::string& name) -> std::unique_ptr<Scene> {
        if (name == "Missing") return nullptr;
        return std::make_unique<RecordingScene>(name, events);
    };
    try {
        build_scenes({"A", "Missing", "C"}, make, SceneServices{}, WorldSwitches{}, scenes, {});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Scene class Missing is not built");
    }
    // A, built before the error, stays in the caller's list, and nothing is added for Missing or
    // for C after it.
    EXPECT_EQ(scenes.size(), 1u);
}

}  // namespace
