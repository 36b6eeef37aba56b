// Scene-graph drawing on a real context: small worlds built by hand, drawn into a 64 x 64 target
// and read back. The checks compare regions and drawings with each other, never exact colours of
// the renderer's shaders.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/morph_target.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "objects3d/world_picture_gl_support.h"
#include "support/gl_fixture.h"
#include "util/camera/camera.h"
#include "util/light/light.h"

namespace {

constexpr int32_t kSide = kWorldPictureSide;

glm::mat4 Move(float x, float y = 0.0f, float z = 0.0f) { return glm::translate(glm::mat4(1.0f), {x, y, z}); }

using Picture = WorldPicture;

std::shared_ptr<Material> Plain(const glm::vec4& colour, bool unlit) {
    auto material = std::make_shared<Material>();
    material->name = "plain";
    material->base_color = colour;
    material->unlit = unlit;
    material->roughness = 0.8f;
    material->metallic = 0.0f;
    return material;
}

class SceneGraphDrawTest : public WorldGlTest {
protected:
    void SetUp() override {
        WorldGlTest::SetUp();
        world_ = std::make_unique<Objects3D>();
        camera_ = world_->_model.AddCamera();
        camera_->LookAt({0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        camera_->SetNearFar(1.0f, 60.0f);
        world_->SetViewport(kSide, kSide, 1.0f);
        world_->GetMasterNode();
        // Only the scene's own lights: no image-based light, a faint ambient.
        world_->_render_context._ibl_color = glm::vec4(0.0f);
        world_->_render_context._ambient = glm::vec3(0.02f);
    }

    // A node under the root showing a primitive with the material, at the matrices.
    std::shared_ptr<SceneNode> Show(const std::shared_ptr<Primitive>& primitive, const std::shared_ptr<Material>& material,
                                    std::vector<glm::mat4> matrices) {
        world_->AssignMaterial(primitive, material);
        const std::shared_ptr<SceneNode> node = world_->AddMeshNode(world_->AddMeshWithPrimitive(primitive));
        node->local_matrices = std::move(matrices);
        return node;
    }

    // A square of that size facing the camera (+z), centred at the origin.
    static std::shared_ptr<Primitive> Square(float size) {
        auto square = Primitive::MakePlane(size, size, 1.0f);
        square->TransformVertices(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {1.0f, 0.0f, 0.0f}));
        square->normals.assign(square->normals.size(), 0.0f);
        for (size_t i = 2; i < square->normals.size(); i += 3) square->normals[i] = 1.0f;
        return square;
    }

    // Culling goes by the boxes of indexed primitives.
    static std::shared_ptr<Primitive> IndexedCube() {
        auto cube = Primitive::MakeCube({0, 0}, {1, 1});
        cube->index_stride = 1;
        cube->indices.resize(cube->positions.size() / 3);
        for (uint32_t i = 0; i < cube->indices.size(); ++i) cube->indices[i] = i;
        return cube;
    }

    std::shared_ptr<Light> AddPointLight(const glm::vec3& position, const glm::vec3& colour) {
        std::shared_ptr<Light> light = world_->_model.AddLight();
        light->type = 1;
        light->color = colour;
        light->intensity = 40.0f;
        light->SetPosition(position);
        light->SetNearFar(0.1f, 40.0f);
        light->shadowSize = 64;  // a small depth cube: the program's 4096 is far too slow here
        return light;
    }

    Picture Draw() { return target_.Draw(*world_); }

    // Seen from above: a floor, a cube floating over it and a light off to the side, whose shadow falls
    // beside the cube at x = 2, drawn `frames` times with shadows from a cube of that side.
    void ExpectAShadowBesideTheCube(int32_t shadowSize, int32_t frames) {
        camera_->LookAt({0.0f, 12.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        Show(Primitive::MakePlane(16.0f, 16.0f, 1.0f), Plain(glm::vec4(0.9f, 0.9f, 0.9f, 1.0f), false), {glm::mat4(1.0f)});
        Show(Primitive::MakeCube({0, 0}, {1, 1}), Plain(glm::vec4(0.9f, 0.9f, 0.9f, 1.0f), false), {Move(0.0f, 1.0f, 0.0f)});
        const std::shared_ptr<Light> light = AddPointLight({-4.0f, 4.0f, 0.0f}, glm::vec3(1.0f));
        light->castShadows = true;
        light->shadowSize = shadowSize;

        const glm::vec3 shaded(2.0f, 0.0f, 0.0f);
        const glm::vec3 open(2.0f, 0.0f, 3.0f);  // as far out, farther from the light, nothing in between
        const Picture flat = Draw();
        const glm::ivec2 a = PixelOf(shaded);
        const glm::ivec2 b = PixelOf(open);
        EXPECT_GE(flat.sum(a.x, a.y), flat.sum(b.x, b.y) - 10);

        world_->_shadows = true;
        for (int32_t frame = 0; frame < frames; ++frame) {
            SCOPED_TRACE(frame);
            const Picture shadowed = Draw();
            EXPECT_LT(shadowed.sum(a.x, a.y), shadowed.sum(b.x, b.y) - 60);
            EXPECT_GT(shadowed.sum(b.x, b.y), 60);
        }
        EXPECT_NE(light->shadowCubeTexture, 0u);
        EXPECT_EQ(light->shadowAllocatedSize, shadowSize);
    }

    // The pixel a world point lands on in the last frame.
    glm::ivec2 PixelOf(const glm::vec3& point) const {
        const glm::vec4 clip = camera_->projection * camera_->view * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * static_cast<float>(kSide));
    }

    WorldPictureTarget target_;
    std::unique_ptr<Objects3D> world_;
    std::shared_ptr<Camera> camera_;
};

TEST_F(SceneGraphDrawTest, ALightBrightensWhatItFacesAndNothingIsDrawnAroundTheObject) {
    Show(Primitive::MakeCube({0, 0}, {1, 1}), Plain(glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), false),
         {glm::scale(glm::mat4(1.0f), glm::vec3(2.0f))});
    AddPointLight({0.0f, 0.0f, 4.0f}, glm::vec3(1.0f));
    world_->_lighting = false;
    const Picture unlit = Draw();
    world_->_lighting = true;
    const Picture lit = Draw();
    EXPECT_GT(lit.sum(32, 32), unlit.sum(32, 32) + 60);
    EXPECT_EQ(lit.sum(2, 2), 0);  // the cleared background stays as it was
    EXPECT_EQ(world_->_render_context._frame, 2u);

    // A light that is switched off does not light.
    world_->_model.lights[0]->enabled = false;
    EXPECT_LT(Draw().sum(32, 32), lit.sum(32, 32) - 60);
}

TEST_F(SceneGraphDrawTest, ShadowsDarkenTheFloorBehindACasterOnly) { ExpectAShadowBesideTheCube(64, 1); }

// The cube a light makes in the shipped program (the capture tests' programs make smaller ones).
TEST_F(SceneGraphDrawTest, ShadowsAtTheShippedCubeSizeDarkenTheFloorFrameAfterFrame) {
    ExpectAShadowBesideTheCube(Light().shadowSize, 3);
}

TEST_F(SceneGraphDrawTest, GlowOnlyAddsLightAroundGlowingNodes) {
    auto glowing = Plain(glm::vec4(0.2f, 0.2f, 0.2f, 1.0f), false);
    glowing->emissive = glm::vec3(1.0f, 0.6f, 0.2f);
    Show(Primitive::MakeCube({0, 0}, {1, 1}), glowing, {glm::scale(glm::mat4(1.0f), glm::vec3(1.5f))});
    Show(Primitive::MakeCube({0, 0}, {1, 1}), Plain(glm::vec4(0.3f, 0.3f, 0.9f, 1.0f), true), {Move(-3.0f, -3.0f)});
    const Picture plain = Draw();
    world_->_glow_pass = true;
    world_->_glow_intensity = 2.0f;
    world_->_glow_scale = 4.0f;  // a halo of 16 % of the height
    const Picture glow = Draw();
    ASSERT_NE(world_->_glow_fbo, nullptr);

    int32_t brighter = 0;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            const glm::ivec3 before = plain.at(x, y);
            const glm::ivec3 after = glow.at(x, y);
            for (int c = 0; c < 3; ++c) ASSERT_GE(after[c], before[c] - 1) << x << ", " << y;
            if (after.r > before.r + 8) ++brighter;
        }
    }
    EXPECT_GT(brighter, 20);
    // Just beside the glowing cube, where the plain drawing has background.
    const glm::ivec2 beside = PixelOf({1.2f, 0.0f, 0.0f});
    EXPECT_EQ(plain.sum(beside.x, beside.y), 0);
    EXPECT_GT(glow.at(beside.x, beside.y).r, 8);
}

// The number of pixels between the dark and the bright level along a row crossing an edge.
int32_t SoftPixels(const Picture& picture, int32_t y, int32_t fromX, int32_t toX) {
    int32_t soft = 0;
    for (int32_t x = fromX; x <= toX; ++x) {
        const int32_t value = picture.at(x, y).g;
        if (value > 25 && value < 200) ++soft;
    }
    return soft;
}

TEST_F(SceneGraphDrawTest, DepthOfFieldBlursWhatLiesAwayFromTheFocus) {
    // A near square in the upper half, a far one in the lower half, both bright on black.
    const auto white = Plain(glm::vec4(1.0f), true);
    Show(Square(2.0f), white, {Move(0.0f, 1.6f, 4.0f)});    // 6 in front of the camera
    Show(Square(6.0f), white, {Move(0.0f, -8.0f, -20.0f)});  // 30 in front of it
    const Picture sharp = Draw();
    const glm::ivec2 nearEdge = PixelOf({1.0f, 1.6f, 4.0f});
    const glm::ivec2 farEdge = PixelOf({3.0f, -8.0f, -20.0f});
    ASSERT_GT(sharp.at(nearEdge.x - 3, nearEdge.y).g, 200);
    ASSERT_GT(sharp.at(farEdge.x - 3, farEdge.y).g, 200);
    EXPECT_LE(SoftPixels(sharp, nearEdge.y, nearEdge.x - 6, nearEdge.x + 6), 1);
    EXPECT_LE(SoftPixels(sharp, farEdge.y, farEdge.x - 6, farEdge.x + 6), 1);

    camera_->focusEnable = true;
    camera_->focusPoint = 6.0f;
    camera_->focusRange = 1.0f;
    camera_->focusFalloff = 4.0f;
    camera_->focusScale = 10.0f;  // full blur: a disc of 10 % of the height
    camera_->focusSamples = 48;
    const Picture focused = Draw();
    ASSERT_NE(world_->_dof_fbo, nullptr);
    EXPECT_LE(SoftPixels(focused, nearEdge.y, nearEdge.x - 6, nearEdge.x + 6), 1);
    EXPECT_GE(SoftPixels(focused, farEdge.y, farEdge.x - 6, farEdge.x + 6), 3);
}

TEST_F(SceneGraphDrawTest, BlendedMeshesAreDrawnBackToFrontAfterTheOpaqueOnes) {
    auto red = Plain(glm::vec4(1.0f, 0.0f, 0.0f, 0.5f), true);
    red->alpha_mode = AlphaMode::Blend;
    auto blue = Plain(glm::vec4(0.0f, 0.0f, 1.0f, 0.5f), true);
    blue->alpha_mode = AlphaMode::Blend;
    // Listed nearest first, and the opaque square behind them last.
    Show(Square(4.0f), red, {Move(0.0f, 0.0f, 2.0f)});
    Show(Square(4.0f), blue, {Move(0.0f, 0.0f, 0.0f)});
    Show(Square(1.0f), Plain(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f), true), {Move(0.0f, 0.0f, -2.0f)});
    const Picture picture = Draw();

    // Beside the opaque square: blue over the background, then red over both, so red leads.
    const glm::ivec2 both = PixelOf({1.2f, 1.2f, 2.0f});
    const glm::ivec3 overlap = picture.at(both.x, both.y);
    EXPECT_GT(overlap.r, overlap.b + 30);
    EXPECT_GT(overlap.b, 20);
    // Over the opaque square: it was drawn first and shows through both.
    const glm::ivec2 centre = PixelOf({0.0f, 0.0f, -2.0f});
    const glm::ivec3 through = picture.at(centre.x, centre.y);
    EXPECT_GT(through.g, 20);
    EXPECT_GT(through.r, through.g);
}

TEST_F(SceneGraphDrawTest, BlendedMeshesKeepTheirMorphWeightsAndChildWorldsDrawTheirs) {
    auto red = Plain(glm::vec4(1.0f, 0.0f, 0.0f, 0.8f), true);
    red->alpha_mode = AlphaMode::Blend;
    // A blended square whose one morph target moves it 2 to the right, at full weight.
    const std::shared_ptr<Primitive> square = Square(1.0f);
    MorphTarget right;
    right.positions.assign(square->positions.size(), 0.0f);
    for (size_t i = 0; i < right.positions.size(); i += 3) right.positions[i] = 2.0f;
    square->morph_targets.push_back(right);
    Show(square, red, {Move(0.0f, 2.0f)})->morph_weights = {1.0f};

    // A blended blue square in a child world shown below the centre.
    auto blue = Plain(glm::vec4(0.0f, 0.0f, 1.0f, 0.8f), true);
    blue->alpha_mode = AlphaMode::Blend;
    auto child = std::make_shared<Objects3D>();
    const std::shared_ptr<Primitive> below = Square(1.0f);
    child->AssignMaterial(below, blue);
    child->AddMeshNode(child->AddMeshWithPrimitive(below));
    world_->AddChildObjects3D(child)->local_matrices = {Move(0.0f, -2.0f)};

    const Picture picture = Draw();
    const glm::ivec2 moved = PixelOf({2.0f, 2.0f, 0.0f});
    const glm::ivec2 unmoved = PixelOf({0.0f, 2.0f, 0.0f});
    EXPECT_GT(picture.at(moved.x, moved.y).r, 150);
    EXPECT_EQ(picture.sum(unmoved.x, unmoved.y), 0);
    const glm::ivec2 shown = PixelOf({0.0f, -2.0f, 0.0f});
    EXPECT_GT(picture.at(shown.x, shown.y).b, 150);
}

// A blended mesh's set-aside entry lives from frame to frame: each frame draws it where its node
// is in that frame, not where it was, and not at all in a frame that leaves it out.
TEST_F(SceneGraphDrawTest, BlendedMeshesFollowTheirNodeFromFrameToFrame) {
    auto red = Plain(glm::vec4(1.0f, 0.0f, 0.0f, 0.8f), true);
    red->alpha_mode = AlphaMode::Blend;
    const std::shared_ptr<SceneNode> node = Show(Square(1.0f), red, {Move(-2.0f, 2.0f), Move(-2.0f, -2.0f)});
    struct Frame {
        std::vector<glm::mat4> matrices;
        bool visible;
        bool atLeft;
        bool atRight;
    };
    const std::vector<Frame> frames = {
        {{Move(-2.0f, 2.0f), Move(-2.0f, -2.0f)}, true, true, false},
        {{Move(2.0f, -2.0f)}, true, false, true},
        {{Move(2.0f, -2.0f)}, false, false, false},
        {{Move(-2.0f, -2.0f), Move(2.0f, -2.0f), Move(0.0f, 2.0f)}, true, true, true},
    };
    for (size_t k = 0; k < frames.size(); ++k) {
        node->local_matrices = frames[k].matrices;
        node->visible = frames[k].visible;
        const Picture picture = Draw();
        const glm::ivec2 left = PixelOf({-2.0f, -2.0f, 0.0f});
        const glm::ivec2 right = PixelOf({2.0f, -2.0f, 0.0f});
        EXPECT_EQ(picture.at(left.x, left.y).r > 150, frames[k].atLeft) << k;
        EXPECT_EQ(picture.at(right.x, right.y).r > 150, frames[k].atRight) << k;
    }
}

TEST_F(SceneGraphDrawTest, LightMarkersAndTheDebugBoxAreDrawn) {
    Show(Primitive::MakeCube({0, 0}, {1, 1}), Plain(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), true), {Move(2.0f, 2.0f)});
    AddPointLight({-2.0f, -2.0f, 0.0f}, glm::vec3(0.0f, 1.0f, 0.0f));
    const Picture none = Draw();
    world_->_draw_lights = true;
    world_->_light_draw_size = 0.5f;
    world_->_debug_draw = true;
    const Picture shown = Draw();

    const glm::ivec2 marker = PixelOf({-2.0f, -2.0f, 0.0f});
    EXPECT_EQ(none.at(marker.x, marker.y), glm::ivec3(0));
    EXPECT_GT(shown.at(marker.x, marker.y).g, 200);
    // The box spans the scene's meshes (the black cube): blue over it.
    const glm::ivec2 box = PixelOf({2.0f, 2.0f, 0.5f});
    EXPECT_EQ(none.at(box.x, box.y), glm::ivec3(0));
    EXPECT_GT(shown.at(box.x, box.y).b, 40);
    EXPECT_LT(shown.at(box.x, box.y).r, 10);
}

TEST_F(SceneGraphDrawTest, CullingHidesNodesOutOfViewAndSwitchingItOffRestoresThem) {
    const auto white = Plain(glm::vec4(1.0f), true);
    const auto inView = Show(IndexedCube(), white, {glm::mat4(1.0f)});
    const auto outOfView = Show(IndexedCube(), white, {Move(40.0f)});
    const Picture plain = Draw();

    world_->_cull_outside_frustum = true;
    const Picture culled = Draw();
    EXPECT_TRUE(world_->GetMeshByIndex(inView->meshes[0])->visible);
    EXPECT_FALSE(world_->GetMeshByIndex(outOfView->meshes[0])->visible);
    EXPECT_EQ(culled.bytes, plain.bytes);

    world_->_cull_outside_frustum = false;
    Draw();
    EXPECT_TRUE(world_->GetMeshByIndex(outOfView->meshes[0])->visible);
    EXPECT_FALSE(world_->_culled_last_frame);
}

}  // namespace
