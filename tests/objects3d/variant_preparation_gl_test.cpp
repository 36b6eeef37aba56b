// The loading's preparation of a world's shader variants: whatever the world's passes ask the render
// context for in its first frames is already in the context's cache, so drawing builds none.
#include <cstdint>
#include <memory>
#include <vector>

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "objects3d/variant_preparation.h"
#include "objects3d/world_picture_gl_support.h"
#include "support/gl_fixture.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

// Several tests compare two identically built worlds. One is drawn to learn which cache keys
// drawing asks for, the other is prepared first and must already hold those keys. Each world has
// its own render context and cache, so drawing one cannot fill the other.
class VariantPreparationTest : public WorldGlTest {
protected:
    // A world of three cubes whose materials need three variants of the lit pass: plain, unlit and
    // with a base-colour map; the third is drawn at two places (instanced).
    static std::unique_ptr<Objects3D> ThreeMaterialWorld() {
        auto world = std::make_unique<Objects3D>();
        const std::shared_ptr<Camera> camera = world->_model.AddCamera();
        camera->LookAt({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        camera->SetNearFar(1.0f, 60.0f);
        // The viewport has the same side as the picture, and the depth of field test expects the
        // prepared framebuffer to have this width.
        world->SetViewport(kWorldPictureSide, kWorldPictureSide, 1.0f);
        world->GetMasterNode();
        auto plain = std::make_shared<Material>();
        plain->name = "plain";
        auto unlit = std::make_shared<Material>();
        unlit->name = "unlit";
        unlit->unlit = true;
        auto mapped = std::make_shared<Material>();
        mapped->name = "mapped";
        // One white texel is enough, since it is the presence of a map that calls for another
        // variant.
        mapped->base_color_texture = std::make_shared<Texture>("white", std::vector<uint8_t>(4, 255), 4, 1, 1, false,
                                                               false, GL_LINEAR, GL_LINEAR);
        // Entry k belongs to materials[k] in the loop below, so both lists must keep the same
        // length and order.
        const std::vector<std::vector<glm::mat4>> places = {
            {glm::translate(glm::mat4(1.0f), {-2.0f, 0.0f, 0.0f})},
            {glm::mat4(1.0f)},
            {glm::translate(glm::mat4(1.0f), {2.0f, 0.0f, 0.0f}), glm::translate(glm::mat4(1.0f), {2.0f, 2.0f, 0.0f})},
        };
        const std::vector<std::shared_ptr<Material>> materials = {plain, unlit, mapped};
        for (std::size_t k = 0; k < materials.size(); ++k) {
            const std::shared_ptr<Primitive> cube = Primitive::MakeCube({0, 0}, {1, 1});
            world->AssignMaterial(cube, materials[k]);
            world->AddMeshNode(world->AddMeshWithPrimitive(cube))->local_matrices = places[k];
        }
        return world;
    }

    // Leaves castShadows untouched and makes no shadow textures, so a test can prepare the world
    // first and switch shadows on afterwards.
    static std::shared_ptr<Light> AddLight(Objects3D& world) {
        std::shared_ptr<Light> light = world._model.AddLight();
        light->type = 1;
        light->SetPosition({0.0f, 0.0f, 4.0f});
        light->SetNearFar(0.1f, 40.0f);
        light->shadowSize = 64;
        return light;
    }

    WorldPictureTarget target_;
};

TEST_F(VariantPreparationTest, AWorldWhoseMaterialsNeedThreeVariantsHasAllThreeBeforeItsFirstDraw) {
    // Unprepared, the first draw builds the three.
    const std::unique_ptr<Objects3D> unprepared = ThreeMaterialWorld();
    // The cache starts empty, so the three entries counted after the draw can only come from
    // drawing.
    ASSERT_TRUE(unprepared->_render_context._shader_cache.empty());
    target_.Draw(*unprepared);
    ASSERT_EQ(unprepared->_render_context._shader_cache.size(), 3u);

    const std::unique_ptr<Objects3D> world = ThreeMaterialWorld();
    // At least three rather than exactly three, because preparation also covers passes that are
    // not switched on yet, such as shadows and glow.
    EXPECT_GE(PrepareShaderVariants(*world), 3u);
    EXPECT_TRUE(world->_variants_prepared);
    // Keys are compared as well as counts: a larger cache could still lack one of the variants
    // that drawing needs.
    for (const auto& [key, shader] : unprepared->_render_context._shader_cache) {
        EXPECT_TRUE(world->_render_context._shader_cache.contains(key)) << shader.program->name();
    }
    const std::size_t prepared = world->_render_context._shader_cache.size();
    target_.Draw(*world);
    EXPECT_EQ(world->_render_context._shader_cache.size(), prepared);
    EXPECT_EQ(PrepareShaderVariants(*world), 0u);  // nothing twice
}

TEST_F(VariantPreparationTest, TheSwitchesTracksSetLaterNeedNoNewVariant) {
    // Lit, then shadowed, then glowing as well, then with the light off: the cache's size after each.
    const auto drawSwitches = [this](Objects3D& world, Light& light) {
        std::vector<std::size_t> sizes;
        const auto draw = [&] {
            target_.Draw(world);
            sizes.push_back(world._render_context._shader_cache.size());
        };
        draw();
        world._shadows = true;
        light.castShadows = true;
        // AddLight made no shadow textures, so they are created here, before the first shadowed
        // draw.
        light.CreateShadowTextures();
        draw();
        world._glow_pass = true;
        draw();
        // Glow stays on while shadows and the light go off, which gives a combination none of the
        // earlier draws had.
        world._shadows = false;
        light.enabled = false;
        draw();
        return sizes;
    };
    // Unprepared, every switch brings a pass that builds variants at its draw: each pass draws.
    const std::unique_ptr<Objects3D> unprepared = ThreeMaterialWorld();
    const std::vector<std::size_t> built = drawSwitches(*unprepared, *AddLight(*unprepared));
    ASSERT_GT(built.front(), 0u);
    // Strict growth shows that each switch really needs something new. Without it, the constant
    // sizes expected of the prepared world below would prove nothing.
    for (std::size_t step = 1; step < built.size(); ++step) EXPECT_GT(built[step], built[step - 1]) << step;

    const std::unique_ptr<Objects3D> world = ThreeMaterialWorld();
    const std::shared_ptr<Light> light = AddLight(*world);
    PrepareShaderVariants(*world);
    const std::size_t prepared = world->_render_context._shader_cache.size();
    // All four draws must leave the cache at its prepared size: if preparation made 12 entries,
    // the expected list is 12, 12, 12, 12.
    EXPECT_EQ(drawSwitches(*world, *light), std::vector<std::size_t>(built.size(), prepared));
    for (const auto& [key, shader] : unprepared->_render_context._shader_cache) {
        EXPECT_TRUE(world->_render_context._shader_cache.contains(key)) << shader.program->name();
    }
}

TEST_F(VariantPreparationTest, AMaterialStateATrackSwitchesToIsPreparedWithItsSetAsideEntry) {
    // A track turns the plain cube's material blended and unlit mid-show.
    const auto blendUnlit = [](Material& material) {
        material.alpha_mode = AlphaMode::Blend;
        material.unlit = true;
    };
    const std::unique_ptr<Objects3D> unprepared = ThreeMaterialWorld();
    PrepareShaderVariants(*unprepared);
    const std::size_t before = unprepared->_render_context._shader_cache.size();
    // No mesh is set aside while the materials are opaque, so the single entry found after the
    // draw comes from the blended cube.
    ASSERT_TRUE(unprepared->_deferred_meshes.empty());
    blendUnlit(*unprepared->_model.materials.front());
    target_.Draw(*unprepared);
    // Preparing the world covers the materials only in the state they have at that moment, so the
    // later change still builds variants at its draw. PrepareMaterialState exists to close this
    // gap.
    ASSERT_GT(unprepared->_render_context._shader_cache.size(), before);
    ASSERT_EQ(unprepared->_deferred_meshes.size(), 1u);

    const std::unique_ptr<Objects3D> world = ThreeMaterialWorld();
    PrepareShaderVariants(*world);
    Material& plain = *world->_model.materials.front();
    // The result counts newly built variants, so it is positive here and zero when the same state
    // is prepared again below.
    EXPECT_GT(PrepareMaterialState(*world, plain, blendUnlit), 0u);
    // The material is as it was; the variants and the set-aside entry of its new state are there.
    EXPECT_EQ(plain.alpha_mode, AlphaMode::Opaque);
    EXPECT_FALSE(plain.unlit);
    EXPECT_EQ(world->_deferred_meshes.size(), 1u);
    for (const auto& [key, shader] : unprepared->_render_context._shader_cache) {
        EXPECT_TRUE(world->_render_context._shader_cache.contains(key)) << shader.program->name();
    }
    const std::size_t prepared = world->_render_context._shader_cache.size();
    EXPECT_EQ(PrepareMaterialState(*world, plain, blendUnlit), 0u);  // nothing twice
    blendUnlit(plain);
    target_.Draw(*world);
    EXPECT_EQ(world->_render_context._shader_cache.size(), prepared);
    // Still one entry: the draw uses the one set aside during preparation and does not add a
    // second for the same mesh.
    EXPECT_EQ(world->_deferred_meshes.size(), 1u);
}

TEST_F(VariantPreparationTest, TheDepthOfFieldTargetIsMadeWhenTheTracksCanSwitchFocusOn) {
    for (const bool focus : {false, true}) {
        const std::unique_ptr<Objects3D> world = ThreeMaterialWorld();
        PrepareShaderVariants(*world, WorldSwitches{focus});
        // An assertion rather than an expectation, because the lines below dereference the
        // framebuffer when focus is set.
        ASSERT_EQ(world->_dof_fbo != nullptr, focus);
        if (focus) {
            EXPECT_EQ(world->_dof_fbo->_width, kWorldPictureSide);
            EXPECT_NE(world->_dof_fbo->_depth_texture, nullptr);
        }
        // The glow framebuffer is made in both rounds, whatever the focus switch says.
        EXPECT_NE(world->_glow_fbo, nullptr);
    }
}

TEST_F(VariantPreparationTest, NewWorldsArePreparedOnceAndAnUnforeseenVariantIsStillBuiltAtItsDraw) {
    const std::unique_ptr<Objects3D> world = ThreeMaterialWorld();
    // The call is given no world and has to find this one itself. The flag checked next shows that
    // it did, and the second call returns 0 because no unprepared world is left.
    EXPECT_GT(PrepareNewWorlds(), 0u);
    EXPECT_TRUE(world->_variants_prepared);
    EXPECT_EQ(PrepareNewWorlds(), 0u);
    const std::size_t prepared = world->_render_context._shader_cache.size();
    // A material a scene turns translucent and mapped after loading: its variants come at its draw.
    Material& plain = *world->_model.materials.front();
    plain.alpha_mode = AlphaMode::Mask;
    target_.Draw(*world);
    // Exactly one more, since only the plain cube's material changed and the other two still find
    // their prepared variants.
    EXPECT_EQ(world->_render_context._shader_cache.size(), prepared + 1);
}

}  // namespace
