// The render context drawing real primitives into a small frame: GL state and uniforms per pass,
// coverage, instancing, morph targets, shadows and the light types.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/primitive.h"
#include "objects3d/world_matrices.h"
#include "render_fixture.h"
#include "support/data_folder.h"
#include "support/fatal_exit.h"
#include "util/camera/camera.h"
#include "util/light/light.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

using Mode = RenderContextDrawMode;

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Reads a uniform back from the program. The fill value stays in place when the program has no
// such uniform, so a missing one fails the comparison instead of passing as zeros. count must
// cover the whole uniform, because GL writes all its components.
std::vector<float> uniformFloats(const ShaderProgram& program, const char* name, std::size_t count) {
    std::vector<float> values(count, -12345.0f);
    const GLint location = glGetUniformLocation(program.program_id(), name);
    if (location >= 0) {
        glGetUniformfv(program.program_id(), location, values.data());
    }
    return values;
}

// Two small cubes, one above the other, at that x.
std::vector<glm::mat4> cubesAt(float x) {
    // The scale is applied to the vertices first, so it shrinks the cube without shrinking its
    // offset: each cube is 0.3 wide and centred at exactly x.
    return {glm::scale(glm::translate(glm::mat4(1.0f), {x, -0.5f, 0}), glm::vec3(0.3f)),
            glm::scale(glm::translate(glm::mat4(1.0f), {x, 0.5f, 0}), glm::vec3(0.3f))};
}

// The direction is the way the light travels: {-1, 0, 0} lights the side of an object that faces
// +x.
std::shared_ptr<Light> directionalLight(const glm::vec3& direction, float intensity) {
    auto light = std::make_shared<Light>();
    light->type = 0;
    light->direction = direction;
    light->intensity = intensity;
    return light;
}

}  // namespace

class RenderContextDrawTest : public RenderContextGlTest {
protected:
    // Draws with the fixture's view and camera. With the default stamp the list has no name to be
    // recognised by, so two lists drawn in one frame are both uploaded. Nothing here advances the
    // frame counter, so several draws in a test share a frame.
    void draw(Primitive& primitive, Mode mode, const std::vector<glm::mat4>& matrices,
              const std::vector<float>& weights = {}, uint64_t stamp = 0) {
        primitive.Draw(*context_, mode, view_, matrices, camera_, weights, false, stamp);
    }

    // Whether the two cubes at that x show.
    void expectCubesAt(float x, bool shown) {
        // Both cubes are checked, so an upload that carried only one of the two matrices would be
        // noticed.
        for (const float y : {-0.5f, 0.5f}) {
            const glm::ivec2 p = project({x, y, 0.5f});
            EXPECT_EQ(pixel(p.x, p.y).covered(), shown) << x << "," << y;
        }
    }
};

// Every pass of a lit cube: the program it binds, the depth, blend and cull state it leaves, and
// the uniforms it sends.
TEST_F(RenderContextDrawTest, EveryPassSetsItsStateAndUniforms) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    cube->material = material({0.5f, 0.25f, 1.0f, 1.0f});
    // Blend is the demanding case: the colour passes must turn blending on and depth writing off,
    // while the depth pass must still write depth without blending.
    cube->material->alpha_mode = AlphaMode::Blend;
    const glm::mat4 model = glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(1, 1, 0));
    auto light = directionalLight({0, 0, -1}, 1.0f);
    light->shadowSize = 8;
    // The shadowed case below binds this light's cube texture, so it has to exist before the loop.
    light->CreateShadowTextures();

    struct Case {
        Mode mode;
        bool depthMask;
        bool blend;
        GLint blendDst;
        bool shadowBound;
    };
    // The passes that add one light use GL_ONE, so their result sums onto what is already in the
    // frame; the other blended passes mix by alpha. The GL_ZERO of the depth pass is never
    // compared, since its blending is off.
    const std::vector<Case> cases{
        {Mode::Normal, false, true, GL_ONE_MINUS_SRC_ALPHA, false},
        {Mode::ShadowAmbient, false, true, GL_ONE_MINUS_SRC_ALPHA, false},
        {Mode::ShadowDepthWrite, true, false, GL_ZERO, false},
        {Mode::ShadowLighting, false, true, GL_ONE, true},
        {Mode::Glow, false, true, GL_ONE_MINUS_SRC_ALPHA, false},
        {Mode::Lighting, false, true, GL_ONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetRenderContextDrawModeString(c.mode));
        // Starts each case with blending and culling off and a different blend function, so a pass
        // that needs them must set them itself and cannot pass on what the previous case left.
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glDisable(GL_CULL_FACE);
        context_->_lights = {light};
        context_->_has_normals = true;  // as the cube's own draw below sets it
        // The flag has to agree with the mode: a shadowed pass without a bound map, or a bound map
        // in a plain lighting pass, ends the process.
        context_->_shadow_map_bound = c.shadowBound;
        if (c.shadowBound) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, light->shadowCubeTexture);
        }
        context_->SetUpContext(c.mode, view_, {model}, cube->material, camera_, {}, {}, false);
        const ShaderProgram& program = *context_->current_program();
        EXPECT_EQ(static_cast<GLuint>(integer(GL_CURRENT_PROGRAM)), program.program_id());
        // The draw itself leaves depth writing on; the set-up is what a Blend material changes.
        GLboolean depthMask = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask == GL_TRUE, c.depthMask);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blend);
        if (c.blend) {
            EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
            EXPECT_EQ(integer(GL_BLEND_DST_RGB), c.blendDst);
        }
        // The depth pass is the one expected to run without culling, so faces turned away from the
        // light also reach the shadow map.
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.mode != Mode::ShadowDepthWrite);
        EXPECT_EQ(uniformFloats(program, "u_ModelMatrix", 16), std::vector<float>(glm::value_ptr(model), glm::value_ptr(model) + 16));
        if (c.mode == Mode::ShadowDepthWrite) {
            // Index 5 is the last of the cube map's six faces, so an upload that stops short of
            // the full array shows here.
            const glm::mat4& face5 = light->faceViewProjections[5];
            EXPECT_EQ(uniformFloats(program, "u_ShadowMatrices[5]", 16),
                      std::vector<float>(glm::value_ptr(face5), glm::value_ptr(face5) + 16));
        } else {
            EXPECT_EQ(uniformFloats(program, "u_ViewProjectionMatrix", 16),
                      std::vector<float>(glm::value_ptr(camera_->projection), glm::value_ptr(camera_->projection) + 16));
        }
        if (c.mode == Mode::Normal || c.mode == Mode::ShadowAmbient) {
            EXPECT_EQ(uniformFloats(program, "u_GlobalAmbient", 3), std::vector<float>(3, 0.3f));
        }
        if (c.mode == Mode::Normal || c.mode == Mode::Lighting || c.mode == Mode::ShadowLighting) {
            EXPECT_EQ(uniformFloats(program, "u_BaseColorFactor", 4), (std::vector<float>{0.5f, 0.25f, 1.0f, 1.0f}));
            EXPECT_FLOAT_EQ(uniformFloats(program, "u_F0", 1)[0], 0.04f);
            EXPECT_FLOAT_EQ(uniformFloats(program, "u_RoughnessFactor", 1)[0], 0.9f);
        }
        if (c.mode == Mode::ShadowLighting) {
            EXPECT_FLOAT_EQ(uniformFloats(program, "u_shadow_strength", 1)[0], 0.75f);
            // (20 - 0.01) * 2e-6 is about 0.00004, the distance that ShadowClipDistance gives for
            // a near and far of 0.01 and 20 with a clip setting of 0 or less.
            EXPECT_FLOAT_EQ(uniformFloats(program, "u_shadow_clip", 1)[0], (20.0f - 0.01f) * 2e-6f);
        }
        // The pass also draws: everything but the depth pass shows the cube.
        clear();
        // Repeats the set-up through the primitive's own path, this time with geometry, so each
        // pass goes through the program lookup twice.
        draw(*cube, c.mode, {model});
        read();
        if (c.mode != Mode::ShadowDepthWrite) {
            // Seen head on, the cube would fill 24 x 24 = 576 pixels, so 100 leaves ample room for
            // the rotation while still ruling out stray pixels.
            EXPECT_GT(coveredCount(), 100);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    context_->_shadow_map_bound = false;
    // One program per pass, however often each is drawn.
    EXPECT_EQ(context_->_shader_cache.size(), cases.size());
}

TEST_F(RenderContextDrawTest, ARedUnlitCubeCoversItsSilhouetteInExactRed) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    // The second argument makes the material unlit, so no light or environment changes the colour
    // and exact values can be compared.
    cube->material = material({1, 0, 0, 1}, true);
    draw(*cube, Mode::Normal, {glm::mat4(1.0f)});
    read();
    // The front face spans -0.5 to 0.5 of the -1 to 1 view: pixels 12 to 35.
    for (int y = 0; y < kFrameSize; ++y) {
        for (int x = 0; x < kFrameSize; ++x) {
            // The view is 2 units over 48 pixels, so one unit is 24 pixels: -0.5 falls on pixel 12
            // and 0.5 on pixel 36, which is already outside.
            const bool inside = x >= 12 && x < 36 && y >= 12 && y < 36;
            const Rgba p = pixel(x, y);
            if (inside) {
                ASSERT_TRUE(p.r == 255 && p.g == 0 && p.b == 0 && p.a == 255) << x << "," << y;
            } else {
                ASSERT_FALSE(p.covered()) << x << "," << y;
            }
        }
    }
}

TEST_F(RenderContextDrawTest, TheGlowPassShowsEmissionAndBlackElsewhere) {
    auto glowing = Primitive::MakeCube({0, 0}, {1, 1});
    glowing->material = material({1, 1, 1, 1});
    // The base colour stays white, so any of it leaking into this pass would show as red and blue
    // beside the green.
    glowing->material->emissive = {0, 1, 0};
    auto plain = Primitive::MakeCube({0, 0}, {1, 1});
    plain->material = material({1, 1, 1, 1});
    draw(*glowing, Mode::Glow, {glm::translate(glm::mat4(1.0f), {-0.5f, 0, 0})});
    // The cubes do not overlap: the first spans -1 to 0 and this one starts at 0.1. Pixel 12 is
    // the middle of the first, and pixel 38 lies at about 0.6, near the middle of this one.
    draw(*plain, Mode::Glow, {glm::translate(glm::mat4(1.0f), {0.6f, 0, 0})});
    read();
    const Rgba green = pixel(12, kFrameSize / 2);
    const Rgba black = pixel(38, kFrameSize / 2);
    EXPECT_TRUE(green.r == 0 && green.g == 255 && green.b == 0 && green.a == 255);
    EXPECT_TRUE(black.r == 0 && black.g == 0 && black.b == 0 && black.a == 255);
}

TEST_F(RenderContextDrawTest, ThreeInstancesGiveThreeBlobsInTheirOwnColours) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    cube->material = material({1, 1, 1, 1}, true);
    // One colour for each matrix, in the same order; a list of another length ends the process.
    cube->material->instance_base_colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<glm::mat4> matrices;
    for (const float x : {-0.6f, 0.0f, 0.6f}) {
        // Each cube is 0.3 wide and the centres are 0.6 apart, which leaves a gap of about seven
        // pixels between neighbours for the scan below to find.
        matrices.push_back(glm::scale(glm::translate(glm::mat4(1.0f), {x, 0, 0}), glm::vec3(0.3f)));
    }
    draw(*cube, Mode::Normal, matrices);
    read();
    std::vector<Rgba> blobs;
    bool inside = false;
    for (int x = 0; x < kFrameSize; ++x) {
        const Rgba p = pixel(x, kFrameSize / 2);
        // Only a step from an uncovered to a covered pixel starts a blob, so each run of covered
        // pixels is recorded once, by its leftmost colour.
        if (p.covered() && !inside) {
            blobs.push_back(p);
        }
        inside = p.covered();
    }
    // An assertion that stops the test, because the next lines index the three entries.
    ASSERT_EQ(blobs.size(), 3U);
    EXPECT_EQ(blobs[0].r, 255);
    EXPECT_EQ(blobs[1].g, 255);
    EXPECT_EQ(blobs[2].b, 255);
    EXPECT_EQ(cube->instance_count, 3);
}

// The same primitive at two places in one frame: the second draw gets its own matrices.
TEST_F(RenderContextDrawTest, AnotherMatrixListInTheSameFrameIsUploadedAgain) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    cube->material = material({1, 1, 1, 1}, true);
    draw(*cube, Mode::Normal, cubesAt(-0.5f));
    // The frame is not cleared in between, so both draws stay visible. Reusing the first upload
    // would paint the left pair twice and leave the right side empty.
    draw(*cube, Mode::Normal, cubesAt(0.5f));
    read();
    expectCubesAt(-0.5f, true);
    expectCubesAt(0.5f, true);
}

// A list named by a stamp goes up once in a frame: a later draw with that stamp reuses the upload
// without reading its list (here, to show it, a different one), and another stamp uploads its own.
TEST_F(RenderContextDrawTest, AStampedListIsUploadedOnceInAFrame) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    cube->material = material({1, 1, 1, 1}, true);
    const uint64_t stamp = NextMatrixListStamp();
    draw(*cube, Mode::Normal, cubesAt(-0.5f), {}, stamp);
    // The stamp alone decides: two lists of equal length under one stamp count as the same list,
    // so a caller whose matrices change within a frame must take a new stamp.
    draw(*cube, Mode::Normal, cubesAt(0.5f), {}, stamp);
    read();
    expectCubesAt(-0.5f, true);
    expectCubesAt(0.5f, false);
    // Still the same frame, so it is the new stamp and not a new frame that brings the second list
    // up.
    draw(*cube, Mode::Normal, cubesAt(0.5f), {}, NextMatrixListStamp());
    read();
    expectCubesAt(0.5f, true);
}

TEST_F(RenderContextDrawTest, AMorphTargetMovesTheVertices) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    cube->material = material({1, 1, 1, 1}, true);
    MorphTarget target;
    // Steps through the positions three floats at a time and adds one offset per vertex, which
    // makes the target's list exactly as long as the base list, as the texel layout demands.
    for (std::size_t i = 0; i < cube->positions.size(); i += 3) {
        target.positions.insert(target.positions.end(), {0.5f, 0.0f, 0.0f});
    }
    cube->morph_targets.push_back(target);
    const glm::mat4 model = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    const auto coverage = [&](float weight) {
        clear();
        draw(*cube, Mode::Normal, {model}, {weight});
        read();
        // Pixel 20 lies only in the unmoved range, 18 to 29, and pixel 32 only in the moved one,
        // 24 to 35. The pair therefore tells apart a cube that stayed, one that moved and one that
        // was stretched over both.
        return std::pair{pixel(20, kFrameSize / 2).covered(), pixel(32, kFrameSize / 2).covered()};
    };
    // The 0.5-scaled cube covers pixels 18 to 29; its target moves it six pixels to the right.
    EXPECT_EQ(coverage(0.0f), std::pair(true, false));
    // The model's scale also halves the offset: 0.5 * 0.5 = 0.25 units, at 24 pixels per unit,
    // gives six pixels.
    EXPECT_EQ(coverage(1.0f), std::pair(false, true));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderContextDrawTest, EachLightTypeLightsTheSideThatFacesIt) {
    auto sphere = MakeTestSphere(0.8f, 32, 16);
    sphere->material = material({0.8f, 0.8f, 0.8f, 1.0f});
    // With the ambient and environment light at zero, the side turned away receives nothing and
    // can be required to be exactly black.
    context_->_ambient = glm::vec3(0.0f);
    context_->_ibl_color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);

    auto directional = directionalLight({-1, 0, 0}, 3.0f);
    auto point = std::make_shared<Light>();
    point->type = 1;
    point->SetPosition({3, 0, 0});
    point->intensity = 20.0f;
    auto spot = std::make_shared<Light>();
    spot->type = 2;
    spot->SetPosition({3, 0, 0});
    spot->direction = {-1, 0, 0};
    spot->intensity = 20.0f;
    spot->innerCone = 0.2f;
    spot->outerCone = 0.5f;
    // Each light is alone in the list, and all three shine from +x, so the same two pixels serve
    // as lit and dark side for every type.
    for (const auto& light : {directional, point, spot}) {
        SCOPED_TRACE(light->type);
        context_->_lights = {light};
        clear();
        draw(*sphere, Mode::Normal, {glm::mat4(1.0f)});
        read();
        // 14 pixels are about 0.58 units, well inside the sphere's radius of 0.8, so both samples
        // hit the surface and not its edge.
        const Rgba lit = pixel(kFrameSize / 2 + 14, kFrameSize / 2);
        const Rgba dark = pixel(kFrameSize / 2 - 14, kFrameSize / 2);
        EXPECT_TRUE(lit.covered() && dark.covered());
        EXPECT_GT(lit.luminance(), 150);
        EXPECT_EQ(dark.luminance(), 0);
    }
    // A spot light misses what lies outside its cone.
    spot->direction = {-1, 0, 1};
    // The spot is still the context's only light after the loop, so changing it through the
    // pointer is enough. Its axis now lies 45 degrees off the line to the sphere's centre. Seen
    // from the light, the sampled point is about 0.57 radians from that axis, beyond the outer
    // cone of 0.5.
    clear();
    draw(*sphere, Mode::Normal, {glm::mat4(1.0f)});
    read();
    EXPECT_LT(pixel(kFrameSize / 2 + 14, kFrameSize / 2).luminance(), 10);
}

// A box above a floor, lit from above: the ambient pass, the depth pass into the light's cube and
// the shadowed light pass leave the floor under the box darker than the floor beside it.
TEST_F(RenderContextDrawTest, AFloorUnderABoxIsDarkerWhereTheShadowFalls) {
    usePerspectiveCamera({0, 5, 6}, {0, 0, 0});
    context_->_ambient = glm::vec3(0.05f);
    context_->_shadow_strength = 1.0f;
    context_->_ibl_color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    auto floor = Primitive::MakePlane(6, 6, 1);
    floor->material = material({0.8f, 0.8f, 0.8f, 1.0f});
    auto box = Primitive::MakeBox({0, 1, 0}, {0.6f, 0.6f, 0.6f}, {1, 1, 1});
    box->material = material({0.8f, 0.2f, 0.2f, 1.0f});
    auto light = std::make_shared<Light>();
    light->SetNearFar(0.1f, 20.0f);
    light->SetPosition({0, 4, 0});
    light->intensity = 30.0f;
    light->castShadows = true;
    light->shadowSize = 64;
    const std::vector<glm::mat4> identity{glm::mat4(1.0f)};

    context_->_lights = {light};
    // This pass comes first because it also lays down the frame's depth, against which the light
    // pass below is tested.
    for (auto* primitive : {floor.get(), box.get()}) {
        draw(*primitive, Mode::ShadowAmbient, identity);
    }
    // The depth draws must stand between the begin and end calls, and must be finished before the
    // cube texture is bound for reading.
    light->BeginShadowPass();
    for (auto* primitive : {floor.get(), box.get()}) {
        draw(*primitive, Mode::ShadowDepthWrite, identity);
    }
    light->EndShadowPass();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, light->shadowCubeTexture);
    // Declares the bound map to the context; without it the first shadowed draw would end the
    // process.
    context_->_shadow_map_bound = true;
    // The light pass draws the same surfaces again at equal depth, which GL's default GL_LESS
    // would reject.
    glDepthFunc(GL_LEQUAL);
    for (auto* primitive : {floor.get(), box.get()}) {
        draw(*primitive, Mode::ShadowLighting, identity);
    }
    context_->_shadow_map_bound = false;
    read();
    // The light stands straight above the origin with the box in between, so this floor point is
    // in shadow; the other, 1.5 to the side, has a clear path to the light.
    const glm::ivec2 under = project({0, 0, 0});
    const glm::ivec2 beside = project({1.5f, 0, 0});
    // Doubling the shadowed value asks for a floor at least twice as bright beside the box, not
    // just a rounding difference.
    EXPECT_LT(pixel(under.x, under.y).luminance() * 2, pixel(beside.x, beside.y).luminance());
    EXPECT_GT(pixel(under.x, under.y).luminance(), 0);  // the ambient pass still shows it
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderContextDrawTest, AHiddenMeshDrawsNothing) {
    Mesh mesh;
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    cube->material = material({1, 1, 1, 1}, true);
    mesh.AddPrimitive(0, cube);
    mesh.visible = false;
    mesh.Draw(*context_, Mode::Normal, view_, {glm::mat4(1.0f)}, camera_, {}, false);
    read();
    EXPECT_EQ(coveredCount(), 0);
    // Showing the same mesh again proves that the empty frame came from the flag and not from a
    // scene that draws nothing anyway.
    mesh.visible = true;
    mesh.Draw(*context_, Mode::Normal, view_, {glm::mat4(1.0f)}, camera_, {}, false);
    read();
    EXPECT_GT(coveredCount(), 0);
}

// Passes that a material sits out: nothing is drawn and no program is made.
TEST_F(RenderContextDrawTest, PassFilter) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    cube->material = material({1, 1, 1, 1}, true);
    context_->_lights = {directionalLight({0, 0, -1}, 1.0f)};
    draw(*cube, Mode::ShadowDepthWrite, {glm::mat4(1.0f)});
    // No shadow map is marked as bound, which would be fatal for a lit material in this pass, so
    // the filter has to act before that check.
    draw(*cube, Mode::ShadowLighting, {glm::mat4(1.0f)});
    cube->material->unlit = false;
    // A lit material that blends must also stay out of the depth pass, so that a see-through
    // surface casts no solid shadow.
    cube->material->alpha_mode = AlphaMode::Blend;
    draw(*cube, Mode::ShadowDepthWrite, {glm::mat4(1.0f)});
    EXPECT_TRUE(context_->_shader_cache.empty());
    // The primitive's frame mark is still at its maximum value, so none of the three draws got as
    // far as uploading matrices.
    EXPECT_EQ(cube->instance_frame, std::numeric_limits<uint64_t>::max());
}

class RenderContextDeathTest : public RenderContextDrawTest {
protected:
    void SetUp() override {
        // In this style the child process starts the test program anew and runs only this test,
        // instead of forking a process that already holds a GL context and possibly driver
        // threads. It must be set before the first death test runs.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        RenderContextDrawTest::SetUp();
    }
    // The tests below end before any environment map is needed, so the fixture need not make them
    // for each child process.
    bool wantsEnvironment() const override { return false; }
};

TEST_F(RenderContextDeathTest, MisusesAreFatal) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { draw(*cube, Mode::Normal, {glm::mat4(1.0f)}); }),
                testing::ExitedWithCode(1), "Primitive::Draw called without material being set first");
    cube->material = material({1, 1, 1, 1}, true);
    // One colour against the two matrices of the next draw.
    cube->material->instance_base_colors = {{1, 1, 1, 1}};
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { draw(*cube, Mode::Normal, {glm::mat4(1.0f), glm::mat4(1.0f)}); }),
                testing::ExitedWithCode(1), "Material Test: Instance base colors size 1 differs from matrices size 2");
    // Cleared so that the next draw meets only the missing weights; a leftover mismatch could end
    // the process earlier with another message.
    cube->material->instance_base_colors.clear();
    // The offsets are zero but of the right length, so the list itself is valid. The draw passes
    // no weights, and that alone must be fatal.
    cube->morph_targets.push_back(MorphTarget{std::vector<float>(cube->positions.size(), 0.0f), {}, {}});
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { draw(*cube, Mode::Normal, {glm::mat4(1.0f)}); }),
                testing::ExitedWithCode(1), "We have morph targets, but no morph weights!");
}

// The shadow rules hold before any material uniform: no environment is needed to reach them.
TEST_F(RenderContextDeathTest, ShadowPassesNeedTheirMap) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    cube->material = material({1, 1, 1, 1});
    context_->_lights = {directionalLight({0, 0, -1}, 1.0f)};
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { draw(*cube, Mode::ShadowLighting, {glm::mat4(1.0f)}); }),
                testing::ExitedWithCode(1), "CALC_SHADOW without bound ShadowMap!");
    // Each exit happens in a child process, so this one carries on with its own context and can
    // now set up the opposite mistake: a bound map in a pass that does not use it.
    context_->_shadow_map_bound = true;
    EXPECT_EXIT(DieWithStdoutOnStderr([&] { draw(*cube, Mode::Lighting, {glm::mat4(1.0f)}); }),
                testing::ExitedWithCode(1), "Binding ShadowMap without CALC_SHADOW feature");
}

// A variant whose text does not compile ends in the set-up's own message with the driver's log.
TEST_F(RenderContextDeathTest, AVariantThatDoesNotCompileIsReportedBySetUpContext) {
    auto cube = Primitive::MakeCube({0, 0}, {1, 1});
    cube->material = material({1, 0, 0, 1}, true);
    // An absolute path to the real pieces, worked out before the temporary data folder exists, so
    // reading them does not depend on where data is looked up afterwards.
    const std::filesystem::path pieces = std::filesystem::current_path() / "data/objects3d/shaderpieces";
    EXPECT_EXIT(DieWithStdoutOnStderr([&] {
                    // The pieces as the data layer now finds them, one of them broken.
                    TempDataFolder folder;
                    // All pieces are copied and only one is replaced, so the failure comes from
                    // compiling the text and not from a piece that cannot be found.
                    for (const std::string_view file : kShaderPieceFiles) {
                        std::ifstream in(pieces / file);
                        // The extra parentheses around the first argument keep the compiler from
                        // reading this line as a function declaration.
                        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                        if (file == "metallic-roughness.frag") {
                            text = "void main() { this is not glsl; }\n";
                        }
                        folder.write(std::filesystem::path("data/objects3d/shaderpieces") / file, text);
                    }
                    // The program is built on the first draw that needs it, so the broken text is
                    // noticed only here.
                    draw(*cube, Mode::Normal, {glm::mat4(1.0f)});
                }),
                testing::ExitedWithCode(1), "SetUpContext: Failed to create shader: Shader compilation failed");
}
