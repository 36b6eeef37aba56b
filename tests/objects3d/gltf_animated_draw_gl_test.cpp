// Blender's placed.glb (tools/make_blender_models.py) through Objects3D::Load and DrawSceneGraph: a
// morphing sphere draws before its first animation update, with its mesh's default weight, and
// grows as its shape-key animation runs, while the animations leave both objects where they stand.
#include <memory>

#include <glm/vec3.hpp>

#include "objects3d/gltf_loader/gltf_test_files.h"
#include "objects3d/objects3d.h"
#include "objects3d/world_picture_gl_support.h"
#include "support/gl_fixture.h"
#include "util/camera/camera.h"
#include "util/data/data.h"

class GltfAnimatedDrawGlTest : public GlTest {};

TEST_F(GltfAnimatedDrawGlTest, AShapeKeyAnimationDrawsFromTheFirstFrameAndKeepsItsObjectInPlace) {
    DataFile::reset();
    UsePlainDataFiles();
    Objects3D world;
    world.Load(GltfFixture("placed.glb"), false, false);
    const std::shared_ptr<Camera> camera = world._model.AddCamera();
    camera->LookAt({0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -5.0f}, {0.0f, 1.0f, 0.0f});
    camera->SetNearFar(0.5f, 30.0f);
    world.SetViewport(kWorldPictureSide, kWorldPictureSide, 1.0f);
    WorldPictureTarget target;

    // Only the sphere, 8 m ahead, is in view; its mesh's default weight of 0.25 draws it 1.25 times
    // its size before any update.
    const WorldPicture first = target.Draw(world);
    EXPECT_GT(first.lit(), 0);
    EXPECT_GT(first.sum(kWorldPictureSide / 2, kWorldPictureSide / 2), 0);

    // Near the end of the second the shape key is at 0.97 (the time wraps at the last key).
    world.UpdateAnimations(1.0f / 24.0f + 0.96f);
    const SceneNode& puff = *world.GetNode("placed-Puff");
    ASSERT_EQ(puff.morph_weights.size(), 1u);
    EXPECT_NEAR(puff.morph_weights[0], 0.97f, 1e-5f);
    EXPECT_EQ(glm::vec3(puff.local_matrices.at(0)[3]), glm::vec3(0, 0, -5));
    EXPECT_EQ(glm::vec3(world.GetNode("placed-Turner")->local_matrices.at(0)[3]), glm::vec3(2, 0, 0));
    const WorldPicture grown = target.Draw(world);
    EXPECT_GT(grown.sum(kWorldPictureSide / 2, kWorldPictureSide / 2), 0);
    // Areas go with the square of the size: (1.97 / 1.25)^2 = 2.48 times as many pixels.
    EXPECT_GT(grown.lit(), first.lit() * 2);
    EXPECT_LT(grown.lit(), first.lit() * 3);
}
