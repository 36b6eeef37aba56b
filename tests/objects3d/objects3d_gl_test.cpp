// The Objects3D world on a real context: the shared renderer resources, loading by extension,
// what follows a load, viewports down the light-marker chain and the sky box.
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "objects3d/model_importers.h"
#include "objects3d/objects3d.h"
#include "support/gl_fixture.h"
#include "util/data/data.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"
#include "util/texture/texturecube.h"

namespace {

// What the fake importers were asked to do.
struct ImportCall {
    // Set to gltf or fbx by the recorder that was called, which is how a test sees where Load sent
    // a path.
    std::string importer;
    std::string path;
    // Both flags stay false for FBX calls, because that importer's signature has no such
    // parameters.
    bool addFileNode = false;
    bool check = false;
};
// Kept at file level because the recorders are plain functions with no argument that could carry
// it. SetUp empties it before each test.
std::vector<ImportCall> g_calls;

// Leaves the model untouched and returns normally, so Load goes on as it would after a successful
// import of an empty file.
void RecordingGLTF(const std::string& path, ModelData& /*model*/, bool addFileNode, bool check) {
    g_calls.push_back({"gltf", path, addFileNode, check});
}

void RecordingFBX(const std::string& path, ModelData& /*model*/) { g_calls.push_back({"fbx", path}); }

void ThrowingGLTF(const std::string& path, ModelData& /*model*/, bool /*addFileNode*/, bool /*check*/) {
    // Load is expected to keep this text and put its own prefix in front of it.
    throw std::runtime_error("Broken file " + path);
}

// A file of one light, one emissive material and no vertices.
void LightAndGlowGLTF(const std::string& /*path*/, ModelData& model, bool /*addFileNode*/, bool /*check*/) {
    model.AddLight();
    // The emissive texture is what should switch the glow pass on after the load. It is a single
    // white texel, given as four bytes of 255.
    auto& material = model.materials.emplace_back(std::make_shared<Material>());
    material->emissive_texture = std::make_shared<Texture>("glow", std::vector<uint8_t>(4, 255), 4, 1, 1, false,
                                                           false, GL_LINEAR, GL_LINEAR);
}

// Saves the importer table before each test and puts it back afterwards. The table is shared by
// the whole process, so a fake left in it would reach the tests that follow.
class Objects3DTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The renderer's assets come from the data tree on disk.
        DataFile::reset();
        g_dataFileMode = 0;
        saved_ = Objects3DModelImporters();
        g_calls.clear();
    }
    void TearDown() override { Objects3DModelImporters() = saved_; }

    // Turns a failed load into its message, so that a test can compare the whole text. A load that
    // succeeds gives a string that matches none of the expected errors, and an exception of
    // another type passes through and fails the test.
    static std::string LoadError(Objects3D& world, const std::string& path) {
        try {
            world.Load(path, false, false);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no exception";
    }

    ModelImporters saved_;
};

// Walks the instance count through 0, 1, 2, 1, 0 and back to 1. The shared programs and textures
// must appear with the first world, stay the same for the second and go when the count returns to
// 0.
TEST_F(Objects3DTest, SharedResourcesAreMadeByTheFirstWorldAndFreedWithTheLast) {
    // The test only makes sense with no world alive. One leaked by an earlier test would keep the
    // count and the shared resources up.
    ASSERT_EQ(Objects3D::_objects3d_instances, 0);
    std::shared_ptr<Texture> heldTable;
    {
        Objects3D first;
        EXPECT_EQ(Objects3D::_objects3d_instances, 1);
        // Asserted rather than expected, because the lines below dereference these pointers.
        ASSERT_TRUE(Objects3D::_shared_glow_program && Objects3D::_shared_color_program &&
                    Objects3D::_shared_dof_program);
        ASSERT_TRUE(Objects3D::_shared_brdf_lut && Objects3D::_shared_env_diffuse &&
                    Objects3D::_shared_env_specular && Objects3D::_shared_env_skybox);
        EXPECT_EQ(Objects3D::_shared_brdf_lut->_width, 256);
        EXPECT_TRUE(Objects3D::_shared_env_specular->_prefiltered);
        EXPECT_FALSE(Objects3D::_shared_env_skybox->_prefiltered);
        EXPECT_FALSE(Objects3D::_shared_env_diffuse->_prefiltered);
        EXPECT_NE(Objects3D::_shared_env_skybox, Objects3D::_shared_env_specular);  // same faces, own cube
        EXPECT_EQ(Objects3D::_shared_env_skybox->_base_path, Objects3D::_shared_env_specular->_base_path);
        EXPECT_EQ(first._render_context._brdf_lut, Objects3D::_shared_brdf_lut);
        EXPECT_EQ(first._render_context._env_diffuse, Objects3D::_shared_env_diffuse);
        EXPECT_EQ(first._render_context._env_specular, Objects3D::_shared_env_specular);
        EXPECT_EQ(first._render_context._env_skybox, Objects3D::_shared_env_skybox);

        // A raw pointer, so that comparing the program later does not keep it alive.
        const ShaderProgram* glow = Objects3D::_shared_glow_program.get();
        {
            const Objects3D second;
            EXPECT_EQ(Objects3D::_objects3d_instances, 2);
            EXPECT_EQ(Objects3D::_shared_glow_program.get(), glow);  // reused unchanged
            EXPECT_EQ(second._render_context._brdf_lut, first._render_context._brdf_lut);
        }
        EXPECT_EQ(Objects3D::_objects3d_instances, 1);
        EXPECT_EQ(Objects3D::_shared_glow_program.get(), glow);
        // This extra reference has to survive the release of the shared ones below.
        heldTable = Objects3D::_shared_brdf_lut;
    }
    EXPECT_EQ(Objects3D::_objects3d_instances, 0);
    EXPECT_FALSE(Objects3D::_shared_glow_program || Objects3D::_shared_color_program ||
                 Objects3D::_shared_dof_program);
    EXPECT_FALSE(Objects3D::_shared_brdf_lut || Objects3D::_shared_env_diffuse || Objects3D::_shared_env_specular ||
                 Objects3D::_shared_env_skybox);
    EXPECT_NE(heldTable->_texture_id, 0u);  // a reference held elsewhere lives on
    // A count of 1 shows that neither the worlds nor the shared pointers still hold the table.
    EXPECT_EQ(heldTable.use_count(), 1);

    const Objects3D again;
    EXPECT_EQ(Objects3D::_objects3d_instances, 1);
    EXPECT_TRUE(Objects3D::_shared_glow_program);
    // The old table is still held here, so its address cannot be used again, and a different
    // pointer really means a newly made table.
    EXPECT_NE(again._render_context._brdf_lut, heldTable);
}

TEST_F(Objects3DTest, FieldsStartAtTheirDefaults) {
    const Objects3D world;
    EXPECT_EQ(world._camera_number, 0);
    // -1 stands for a viewport that has not been set. The glow buffer falls back to 512 x 512 in
    // that state, as the test after a load shows.
    EXPECT_EQ(world._width, -1);
    EXPECT_EQ(world._height, -1);
    EXPECT_EQ(world._aspect, -1.0f);
    EXPECT_TRUE(world._lighting);
    EXPECT_FALSE(world._shadows);
    EXPECT_EQ(world._shadow_maps_per_frame, 50);
    EXPECT_EQ(world._glow_samples, 35);
    EXPECT_FALSE(world._glow_pass || world._skybox_on || world._cull_outside_frustum || world._debug_draw);
    EXPECT_FALSE(world._glow_fbo || world._dof_fbo || world._light_marker);
    EXPECT_FALSE(world._skybox.initialised);
    EXPECT_TRUE(world._model.nodes.empty());
    EXPECT_EQ(world._model.default_material, -1);
    // The composites' projection maps the unit square onto the whole clip space.
    EXPECT_EQ(world._ortho_projection * glm::vec4(0, 0, 0, 1), glm::vec4(-1, -1, 0, 1));
    // x and y go through 2 * v - 1, so 1 stays 1, while z changes its sign and 0.5 becomes -0.5.
    EXPECT_EQ(world._ortho_projection * glm::vec4(1, 1, 0.5f, 1), glm::vec4(1, 1, -0.5f, 1));
}

TEST_F(Objects3DTest, LoadDispatchesByExactExtensionAndWrapsEveryError) {
    // Replaced before the first load, so no file has to exist for any of these paths.
    Objects3DModelImporters() = {RecordingGLTF, RecordingFBX};
    Objects3D world;
    EXPECT_TRUE(world.Load("models/city.glb", true, false));
    EXPECT_TRUE(world.Load("models/city.gltf", false, true));
    EXPECT_TRUE(world.Load("models/robot.fbx", true, true));
    EXPECT_TRUE(world.Load("models/ROBOT.FBX", false, false));  // as some tools name their files
    ASSERT_EQ(g_calls.size(), 4u);
    EXPECT_EQ(g_calls[0].importer, "gltf");
    EXPECT_TRUE(g_calls[0].addFileNode);
    EXPECT_FALSE(g_calls[0].check);
    EXPECT_TRUE(g_calls[1].check);
    EXPECT_EQ(g_calls[2].importer, "fbx");
    EXPECT_EQ(g_calls[2].path, "models/robot.fbx");
    EXPECT_EQ(g_calls[3].importer, "fbx");
    // Four loads still leave one node: the recorders add none, and the walk after a later load
    // must not add another.
    EXPECT_EQ(world._model.nodes.size(), 1u);  // the prewarming walk made node 0

    const std::string unsupported = "Fail during Objects3D::Load: 3D scene of format ";
    const std::string tail = " not supported, only .gltf/.glb supported right now";
    EXPECT_EQ(LoadError(world, "models/house.obj"), unsupported + ".obj" + tail);
    // Upper case is accepted for FBX but not for glTF, and the message repeats the extension as it
    // was written.
    EXPECT_EQ(LoadError(world, "models/HOUSE.GLTF"), unsupported + ".GLTF" + tail);
    // Without an extension nothing stands between the two halves of the message, which leaves two
    // spaces in a row.
    EXPECT_EQ(LoadError(world, "models/house"), unsupported + tail);
    // The extension has to come from the file name alone. Searching the whole path for its last
    // dot would give .v2/house.
    EXPECT_EQ(LoadError(world, "models.v2/house"), unsupported + tail);  // a dot in a folder name
    EXPECT_EQ(LoadError(world, "models/house.fbxx"), unsupported + ".fbxx" + tail);
    // Still the four calls from above, so an unsupported path is turned away before any importer
    // runs.
    EXPECT_EQ(g_calls.size(), 4u);

    Objects3DModelImporters().gltf = ThrowingGLTF;
    EXPECT_EQ(LoadError(world, "bad.glb"), "Fail during Objects3D::Load: Broken file bad.glb");
    try {
        // The constructor that takes a path loads it at once and has to report the same wrapped
        // error.
        Objects3D loaded("scene.obj");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), unsupported + ".obj" + tail);
    }
}

TEST_F(Objects3DTest, LoadWithoutAnImporterSaysWhatIsMissing) {
    // Both importers are part of the build; an empty entry is what a build without one would have.
    EXPECT_NE(Objects3DModelImporters().gltf, nullptr);
    EXPECT_NE(Objects3DModelImporters().fbx, nullptr);
    // Emptied only after the real entries were checked above. TearDown restores them.
    Objects3DModelImporters() = {nullptr, nullptr};
    Objects3D world;
    EXPECT_EQ(LoadError(world, "a.glb"), "Fail during Objects3D::Load: No glTF importer in this build");
    EXPECT_EQ(LoadError(world, "a.fbx"), "Fail during Objects3D::Load: No FBX importer in this build");
}

TEST_F(Objects3DTest, PostLoadFitsLightsAndSwitchesTheGlowPassOn) {
    Objects3DModelImporters().gltf = LightAndGlowGLTF;
    Objects3D world;
    world.Load("lamp.glb", false, false);
    // No vertices: the box keeps its start values, diagonal 1999998 x sqrt 3.
    ASSERT_EQ(world._model.lights.size(), 1u);
    // The near plane is a thousandth of the box diagonal: 1999998 * 1.73205 is about 3464098,
    // which gives 3464.1.
    EXPECT_NEAR(world._model.lights[0]->shadowNear, 3464.1f, 0.1f);
    // The far plane is twice the diagonal, about 6928196. Floats of this size are half a unit
    // apart, hence the wide tolerance.
    EXPECT_NEAR(world._model.lights[0]->shadowFar, 6928197.0f, 2.0f);
    EXPECT_TRUE(world._glow_pass);
    // Asserted because the size checks below go through the pointer.
    ASSERT_TRUE(world._glow_fbo);  // the viewport was never set: 512 x 512
    EXPECT_EQ(world._glow_fbo->_width, 512);
    EXPECT_EQ(world._glow_fbo->_height, 512);
}

TEST_F(Objects3DTest, ViewportsReachTheWholeLightMarkerChain) {
    Objects3D world;
    // Two levels deep, so passing the viewport on to the direct marker alone would not be enough.
    world._light_marker = std::make_shared<Objects3D>();
    world._light_marker->_light_marker = std::make_shared<Objects3D>();
    world._glow_pass = true;
    // Creates the glow buffer while no viewport is set, so the size checked below can only come
    // from SetViewport resizing it.
    world.UpdateBufferObjects();
    world.SetViewport(320, 200, 1.6f);
    for (const Objects3D* w : {&world, world._light_marker.get(), world._light_marker->_light_marker.get()}) {
        EXPECT_EQ(w->_width, 320);
        EXPECT_EQ(w->_height, 200);
        EXPECT_FLOAT_EQ(w->_aspect, 1.6f);
    }
    EXPECT_EQ(world._glow_fbo->_width, 320);
    EXPECT_EQ(world._glow_fbo->_height, 200);

    // A chain that comes back to its start ends there instead of going round for ever.
    auto looped = std::make_shared<Objects3D>();
    // The world now owns itself through the shared pointer, the shortest possible loop.
    looped->_light_marker = looped;
    looped->SetViewport(64, 32, 2.0f);
    EXPECT_EQ(looped->_width, 64);
    // Breaks the ownership loop. Otherwise the world would never be destroyed and the instance
    // count could not return to 0 for the test that requires it.
    looped->_light_marker.reset();
}

TEST_F(Objects3DTest, SkyBoxCanBeEnabledAgain) {
    Objects3D world;
    world.EnableSkyBox({0, 5, 0}, 50.0f);
    EXPECT_TRUE(world._skybox_on);
    EXPECT_TRUE(world._skybox.initialised);
    // The scale is ten times the size passed in: 50 gives 500, and the second call below turns 10
    // into 100.
    EXPECT_EQ(world._skybox.scale, 500.0f);
    // Holding the first cube keeps its address in use, so the comparison at the end cannot be
    // fooled by a new cube placed in the same memory.
    const std::shared_ptr<TextureCube> firstCube = world._skybox.cubeTexture;
    ASSERT_TRUE(firstCube);
    EXPECT_EQ(firstCube->_base_path, world._render_context._env_skybox->_base_path);
    EXPECT_TRUE(firstCube->_environment);
    world.EnableSkyBox({0, 0, 0}, 10.0f);  // no "called twice"
    EXPECT_EQ(world._skybox.scale, 100.0f);
    EXPECT_NE(world._skybox.cubeTexture, firstCube);
}

TEST_F(Objects3DTest, TheDefaultSkyIsBlueAboveAndGroundBelow) {
    Objects3D world;
    world.EnableSkyBox({0, 0, 0}, 50.0f);
    // Renders the sky from the origin towards the target and returns the colour in the middle of
    // the view. The up vector must not be parallel to the view direction, so the looks straight up
    // and down pass z instead of y.
    const auto centre = [&](const glm::vec3& target, const glm::vec3& up) {
        Camera camera;
        camera.LookAt({0, 0, 0}, target, up);
        world._skybox.setCamera(camera, kGlTestWidth, kGlTestHeight, 1.0f);
        world._skybox.render(0.0);
        std::array<uint8_t, 3> pixel{};
        // One RGB pixel is three bytes, the exact size of the array. An alignment of 1 keeps rows
        // from being padded to four.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(kGlTestWidth / 2, kGlTestHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    };
    // The sky has to be drawn into the default framebuffer, from which the pixel is read back.
    // Another test may have left a different one bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::array<uint8_t, 3> zenith = centre({0, 1, 0}, {0, 0, 1});
    const std::array<uint8_t, 3> nadir = centre({0, -1, 0}, {0, 0, 1});
    // A rise of 0.3 over a distance of 1 looks about 17 degrees above the horizon.
    const std::array<uint8_t, 3> aboveHorizon = centre({1, 0.3f, 0}, {0, 1, 0});
    // The bytes are promoted to int before the addition, so adding 40 cannot wrap past 255.
    EXPECT_GT(zenith[2], zenith[0] + 40);  // deep blue overhead
    EXPECT_GT(nadir[0], nadir[2]);         // brownish ground
    EXPECT_LT(nadir[0] + nadir[1] + nadir[2], zenith[0] + zenith[1] + zenith[2]);
    EXPECT_GT(aboveHorizon[2], nadir[2]);  // the sky starts above the horizon on every side
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A world copies the shared pointers when it is made. Replacing a shared cube must therefore leave
// existing worlds alone and show up only in those created later.
TEST_F(Objects3DTest, NewEnvironmentCubesReachOnlyLaterWorlds) {
    // Has to exist before the replacement, both to hold the old cube and to keep the shared
    // resources alive.
    const Objects3D before;
    const std::shared_ptr<TextureCube> original = before._render_context._env_specular;
    // Passing false replaces the specular cube, as the checks below show, even though the faces
    // come from a diffuse folder.
    Objects3D::SetEnvironmentCube("data/objects3d/environments/doge2/diffuse/diffuse_", "hdr", false);
    EXPECT_EQ(before._render_context._env_specular, original);
    const Objects3D after;
    EXPECT_EQ(after._render_context._env_specular, Objects3D::_shared_env_specular);
    EXPECT_NE(after._render_context._env_specular, original);
    // The replacement must be prefiltered like the default specular cube.
    EXPECT_TRUE(after._render_context._env_specular->_prefiltered);
    EXPECT_EQ(after._render_context._env_specular->_width, 32);
}

}  // namespace
