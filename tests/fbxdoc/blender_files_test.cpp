// Files exported by Blender (tests/fbxdoc/data/make_blender_files.py sets every value checked here).
// Blender writes centimetres: a root object's location of 1 m is stored as 100 with a scaling of 100.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "fbxdoc/geometry.h"
#include "fbxdoc/materials.h"
#include "fbxdoc/node_attributes.h"
#include "fbxdoc/scene_loader.h"

namespace fbxtest {

std::vector<uint8_t> readTestFile(const std::string& name) {
    std::ifstream file("tests/fbxdoc/data/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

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
    const fbxdoc::DVec3 t = cube->getLocalTranslation();
    EXPECT_DOUBLE_EQ(t.x, 100);
    EXPECT_DOUBLE_EQ(t.y, 200);
    EXPECT_DOUBLE_EQ(t.z, 300);
    const fbxdoc::GeometryData& data = cube->getGeometryData();
    EXPECT_TRUE(data.hasVertices());
    EXPECT_EQ(data.getPositions().values_count, 8);
    EXPECT_EQ(data.getPositions().count, 24);
    EXPECT_EQ(data.getNormals().count, 24);
    EXPECT_EQ(data.getUVs(0).count, 24);
    // Faces 0-3 use the first material, faces 4 and 5 the second.
    ASSERT_EQ(data.getPartitionCount(), 2);
    EXPECT_EQ(data.getPartition(0).polygon_count, 4);
    EXPECT_EQ(data.getPartition(1).polygon_count, 2);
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
