// Files exported by Blender (tests/fbxdoc/data/make_blender_files.py sets every value checked here).
// Blender writes centimetres: a root object's location of 1 m is stored as 100 with a scaling of 100.
#include <cmath>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "fbxdoc/animation.h"
#include "fbxdoc/geometry.h"
#include "fbxdoc/materials.h"
#include "fbxdoc/node_attributes.h"
#include "fbxdoc/skins.h"
#include "fbxdoc/transforms.h"
#include "fbxdoc/scene_loader.h"

namespace fbxtest {

// The path is relative to the working directory, so the tests have to run from the directory that
// holds "tests". A file that cannot be opened gives an empty vector and no error; the static scene
// test checks for that before it loads.
std::vector<uint8_t> readTestFile(const std::string& name) {
    std::ifstream file("tests/fbxdoc/data/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Returns the first object in the scene's list that matches both type and name, or null. The name
// alone would be ambiguous: the light "Lamp" hangs under a node that is also called "Lamp", and
// only the type tells them apart. Since the result is cast to the matching class by the callers,
// the type check is also what makes those casts hold.
const fbxdoc::Object* findObject(const fbxdoc::Scene& scene, const char* name, fbxdoc::Object::Type type) {
    for (int i = 0; i < scene.getAllObjectCount(); ++i) {
        const fbxdoc::Object* o = scene.getAllObjects()[i];
        if (o->getType() == type && std::string(o->name) == name) {
            return o;
        }
    }
    return nullptr;
}

}  // namespace fbxtest

namespace {

using namespace fbxtest;
using Type = fbxdoc::Object::Type;

TEST(BlenderFiles, StaticSceneMeshesMaterialsLightsAndCamera) {
    const std::vector<uint8_t> bytes = readTestFile("static_scene.fbx");
    ASSERT_FALSE(bytes.empty());
    const ScenePtr scene = load(bytes);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->version, 7400u);
    EXPECT_EQ(scene->getMeshCount(), 2);
    EXPECT_EQ(scene->getLightCount(), 2);
    EXPECT_EQ(scene->getCameraCount(), 1);
    EXPECT_EQ(scene->getSceneFrameRate(), 24.0f);
    EXPECT_EQ(scene->getGlobalSettings()->UpAxis, 2);

    const auto* cube = static_cast<const fbxdoc::Mesh*>(findObject(*scene, "Cube", Type::MESH));
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->parent, scene->getRoot());
    // The cube stands at (1, 2, 3) m, which the file stores as (100, 200, 300).
    const fbxdoc::DVec3 t = cube->getLocalTranslation();
    EXPECT_DOUBLE_EQ(t.x, 100);
    EXPECT_DOUBLE_EQ(t.y, 200);
    EXPECT_DOUBLE_EQ(t.z, 300);
    const fbxdoc::GeometryData& data = cube->getGeometryData();
    EXPECT_TRUE(data.hasVertices());
    // A cube has 8 distinct positions, but its 6 quads have 6 x 4 = 24 corners. values_count is
    // the number of stored positions and count the number of corners; normals and UVs also come to
    // one per corner, so the same corner index serves all three.
    EXPECT_EQ(data.getPositions().values_count, 8);
    EXPECT_EQ(data.getPositions().count, 24);
    EXPECT_EQ(data.getNormals().count, 24);
    EXPECT_EQ(data.getUVs(0).count, 24);
    // Faces 0-3 use the first material, faces 4 and 5 the second.
    ASSERT_EQ(data.getPartitionCount(), 2);
    EXPECT_EQ(data.getPartition(0).polygon_count, 4);
    EXPECT_EQ(data.getPartition(1).polygon_count, 2);
    // Each quad is split into two triangles, so the 2 polygons of this partition make 4.
    EXPECT_EQ(data.getPartition(1).triangles_count, 4);
    ASSERT_EQ(cube->getMaterialCount(), 2);
    EXPECT_STREQ(cube->getMaterial(0)->name, "Red");
    const fbxdoc::Color red = cube->getMaterial(0)->getDiffuseColor();
    EXPECT_FLOAT_EQ(red.r, 1);
    EXPECT_FLOAT_EQ(red.g, 0);
    const fbxdoc::Material* glow = cube->getMaterial(1);
    EXPECT_FLOAT_EQ(glow->getDiffuseColor().g, 1);
    EXPECT_FLOAT_EQ(glow->getEmissiveColor().b, 1);

    const auto* floor = static_cast<const fbxdoc::Mesh*>(findObject(*scene, "Floor", Type::MESH));
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->getGeometryData().getPartition(0).polygon_count, 1);
    EXPECT_DOUBLE_EQ(floor->getLocalTranslation().z, -100);

    // A light or camera object carries the optical settings, while its place in the scene belongs
    // to the node above it. That is why the translation is read from parent here and for the
    // camera below.
    const auto* lamp = static_cast<const fbxdoc::Light*>(findObject(*scene, "Lamp", Type::LIGHT));
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->getLightType(), 0);
    EXPECT_FLOAT_EQ(lamp->getColor().g, 0.5f);
    EXPECT_FLOAT_EQ(lamp->getColor().b, 0.25f);
    ASSERT_TRUE(lamp->parent);
    EXPECT_STREQ(lamp->parent->name, "Lamp");
    EXPECT_DOUBLE_EQ(lamp->parent->getLocalTranslation().x, 400);
    const auto* sun = static_cast<const fbxdoc::Light*>(findObject(*scene, "Sun", Type::LIGHT));
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->getLightType(), 1);

    const auto* camera = static_cast<const fbxdoc::Camera*>(findObject(*scene, "Camera", Type::CAMERA));
    ASSERT_TRUE(camera);
    EXPECT_DOUBLE_EQ(camera->getFocalLength(), 35);
    EXPECT_DOUBLE_EQ(camera->getNearPlane(), 50);
    EXPECT_DOUBLE_EQ(camera->getFarPlane(), 25000);
    EXPECT_DOUBLE_EQ(camera->parent->getLocalTranslation().y, -600);
}

}  // namespace

namespace {

using namespace fbxtest;
using Type = fbxdoc::Object::Type;

// Elements 12 to 14 hold the translation, so this is where the matrix takes the point (0, 0, 0).
fbxdoc::DVec3 originOf(const fbxdoc::Matrix& m) {
    return {m.m[12], m.m[13], m.m[14]};
}

TEST(BlenderFiles, AnimatedNodesFollowTheirKeys) {
    const ScenePtr scene = load(readTestFile("animated_scene.fbx"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getAnimationStackCount(), 1);
    const fbxdoc::AnimationLayer* layer = scene->getAnimationStack(0)->getLayer(0);
    ASSERT_TRUE(layer);
    const fbxdoc::Object* mover = findObject(*scene, "Mover", Type::NULL_NODE);
    const fbxdoc::Object* child = findObject(*scene, "Child", Type::NULL_NODE);
    ASSERT_TRUE(mover && child);
    EXPECT_EQ(child->parent, mover);
    // Curve nodes are looked up by the object and the name of the property they drive. The
    // pointers are checked before the loop, which uses all three at each time.
    const fbxdoc::AnimationCurveNode* translation = layer->getCurveNode(*mover, "Lcl Translation");
    const fbxdoc::AnimationCurveNode* rotation = layer->getCurveNode(*mover, "Lcl Rotation");
    const fbxdoc::AnimationCurveNode* scaling = layer->getCurveNode(*mover, "Lcl Scaling");
    ASSERT_TRUE(translation && rotation && scaling);

    // The script keyed location 0 -> (2, 4, 6) m and rotation about Z 0 -> 90 degrees over frames
    // 0 to 24 at 24 frames per second, linearly.
    const struct {
        double seconds;
        // Centimetres, as stored in the file, so the script's 2 m along X is 200 here.
        fbxdoc::DVec3 location_cm;
        double rotation_z;
    } keys[] = {{0, {0, 0, 0}, 0}, {0.25, {50, 100, 150}, 22.5}, {0.5, {100, 200, 300}, 45}, {1, {200, 400, 600}, 90},
                {3, {200, 400, 600}, 90}};
    // The keys span one second, so 0.25 s is a quarter of the way: (200, 400, 600) / 4 = (50, 100,
    // 150) and 90 / 4 = 22.5 degrees. The entry at 3 s lies after the last key and expects its
    // value to be held.
    for (const auto& key : keys) {
        const fbxdoc::DVec3 t = translation->getNodeLocalTransform(key.seconds);
        EXPECT_NEAR(t.x, key.location_cm.x, 1e-3) << key.seconds;
        EXPECT_NEAR(t.y, key.location_cm.y, 1e-3) << key.seconds;
        EXPECT_NEAR(t.z, key.location_cm.z, 1e-3) << key.seconds;
        const fbxdoc::DVec3 r = rotation->getNodeLocalTransform(key.seconds);
        EXPECT_NEAR(r.z, key.rotation_z, 1e-3) << key.seconds;

        // The child sits 1 m along the mover's X axis.
        const fbxdoc::Matrix mover_matrix = mover->evalLocal(t, r, scaling->getNodeLocalTransform(key.seconds));
        // The parent's matrix goes on the left, so the child's offset is scaled and turned by the
        // mover before the mover's location is added. The child itself has no curves in this test
        // and uses its stored local values.
        const fbxdoc::Matrix child_matrix = fbxdoc::multiplyMatrices(
            mover_matrix, child->evalLocal(child->getLocalTranslation(), child->getLocalRotation(),
                                           child->getLocalScaling()));
        // The expected point is the mover's location plus 100 cm turned by the angle. At 0.5 s and
        // 45 degrees that is x = 100 + 70.71 = 170.71 and y = 200 + 70.71 = 270.71, with z
        // unchanged by a turn about Z.
        const double a = key.rotation_z * M_PI / 180;
        const fbxdoc::DVec3 o = originOf(child_matrix);
        EXPECT_NEAR(o.x, key.location_cm.x + 100 * std::cos(a), 1e-2) << key.seconds;
        EXPECT_NEAR(o.y, key.location_cm.y + 100 * std::sin(a), 1e-2) << key.seconds;
        EXPECT_NEAR(o.z, key.location_cm.z, 1e-2) << key.seconds;
    }
    // At rest (frame 0) the child is 1 m from the mover along X.
    const fbxdoc::DVec3 rest = originOf(child->getGlobalTransform());
    EXPECT_NEAR(rest.x, 100, 1e-6);
    EXPECT_NEAR(rest.y, 0, 1e-6);
}

TEST(BlenderFiles, SkinnedMeshWithBlendShape) {
    const ScenePtr scene = load(readTestFile("skinned_scene.fbx"));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getMeshCount(), 1);
    const fbxdoc::Mesh* bar = scene->getMesh(0);
    EXPECT_STREQ(bar->name, "Bar");
    const fbxdoc::Skin* skin = bar->getSkin();
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->getClusterCount(), 2);
    int checked = 0;
    for (int i = 0; i < 2; ++i) {
        // The order of the two clusters is not assumed: the expected weight is picked by the name
        // of the linked bone.
        const fbxdoc::Cluster* cluster = skin->getCluster(i);
        ASSERT_TRUE(cluster->getLink());
        EXPECT_EQ(cluster->getLink()->getType(), Type::LIMB_NODE);
        // The script gave the lower bone's four vertices weight 1 and the upper bone's 0.75.
        const double weight = std::string(cluster->getLink()->name) == "Lower" ? 1.0 : 0.75;
        ASSERT_EQ(cluster->getIndicesCount(), 4);
        for (int k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(cluster->getWeights()[k], weight);
            // Cluster indices refer to distinct positions and not to polygon corners, so the bound
            // is values_count and not count.
            EXPECT_LT(cluster->getIndices()[k], bar->getGeometryData().getPositions().values_count);
            ++checked;
        }
    }
    // Two clusters with four vertices each give 8 checked weights.
    EXPECT_EQ(checked, 8);
    const fbxdoc::Object* upper = findObject(*scene, "Upper", Type::LIMB_NODE);
    ASSERT_TRUE(upper);
    EXPECT_STREQ(upper->parent->name, "Lower");
    // Upper hangs under Lower and is not a root object, so the factor of 100 for root locations
    // does not appear in its local translation.
    EXPECT_NEAR(upper->getLocalTranslation().y, 1, 1e-6);

    const fbxdoc::BlendShape* shapes = bar->getBlendShape();
    ASSERT_TRUE(shapes);
    ASSERT_EQ(shapes->getBlendShapeChannelCount(), 1);
    const fbxdoc::BlendShapeChannel* bulge = shapes->getBlendShapeChannel(0);
    // The value is a percentage, so half strength is 50 and not 0.5.
    EXPECT_DOUBLE_EQ(bulge->getDeformPercent(), 50);
    ASSERT_EQ(bulge->getShapeCount(), 1);
    // The two counts have to agree, because each entry of the shape is paired with the index of
    // the mesh vertex it changes.
    EXPECT_EQ(bulge->getShape(0)->getVertexCount(), 8);
    EXPECT_EQ(bulge->getShape(0)->getIndexCount(), 8);
}

}  // namespace
