/*
 * Loads small documents and checks what the material, texture, light and camera getters return for
 * values that are set, left out or given twice. Most documents are ASCII text wrapped by
 * asciiDocument, and one is a node tree passed through buildBinary. Each goes through load, and
 * objectOf then picks an object by id. The static_cast to the concrete type checks nothing at run
 * time, so an id used in a cast must match the kind of element declared under it. The scene stays
 * in a local while its objects are read.
 */
#include "fbxdoc/materials.h"

#include <gtest/gtest.h>

#include "fbxdoc/fbx_builder.h"
#include "fbxdoc/node_attributes.h"
#include "fbxdoc/scene_loader.h"

namespace {

using namespace fbxtest;

// Material 1 has no property block, material 2 uses Properties70 and material 3 uses Properties60,
// so one load covers the defaults and both layouts.
TEST(Materials, DefaultsAndBothPropertyFormats) {
    const std::string objects =
        "\tMaterial: 1, \"Material::plain\", \"\" {\n\t}\n"
        "\tMaterial: 2, \"Material::p70\", \"\" {\n"
        "\t\tProperties70:  {\n"
        "\t\t\tP: \"ShadingModel\", \"KString\", \"\", \"\", \"phong\"\n"
        "\t\t\tP: \"DiffuseColor\", \"Color\", \"\", \"A\",0.5,0.25,0.125\n"
        "\t\t\tP: \"Opacity\", \"double\", \"Number\", \"\",0.3\n"
        "\t\t\tP: \"EmissiveFactor\", \"double\", \"Number\", \"\",2\n"
        "\t\t\tP: \"EmissiveFactor\", \"double\", \"Number\", \"\",3\n"
        "\t\t\tP: \"BumpFactor\", \"double\", \"Number\", \"\"\n"
        "\t\t}\n\t}\n"
        "\tMaterial: 3, \"Material::p60\", \"\" {\n"
        "\t\tProperties60:  {\n"
        "\t\t\tProperty: \"EmissiveColor\", \"ColorRGB\", \"\",0.1,0.2,0.3\n"
        "\t\t}\n\t}\n";
    const ScenePtr scene = load(asciiDocument(objects));
    ASSERT_TRUE(scene);
    const auto* plain = static_cast<const fbxdoc::Material*>(objectOf(*scene, 1));
    // With no properties to read, the getters fall back: diffuse is 1 per channel, specular is 0,
    // the factors and opacity are 1, and the shading model is an empty span.
    EXPECT_EQ(plain->getDiffuseColor().g, 1.0f);
    EXPECT_EQ(plain->getDiffuseFactor(), 1.0);
    EXPECT_EQ(plain->getBumpFactor(), 1.0);
    EXPECT_EQ(plain->getOpacity(), 1.0);
    EXPECT_EQ(plain->getSpecularColor().r, 0.0f);
    EXPECT_EQ(plain->getShininessExponent(), 0.0);
    EXPECT_TRUE(plain->getShadingModel().empty());

    const auto* p70 = static_cast<const fbxdoc::Material*>(objectOf(*scene, 2));
    EXPECT_EQ(str(p70->getShadingModel()), "phong");
    EXPECT_EQ(p70->getDiffuseColor().b, 0.125f);
    // This long number is 0.3f widened to double, so the opacity passes through a float on its way
    // out. Comparing with the double 0.3 would fail.
    EXPECT_EQ(p70->getOpacity(), 0.30000001192092896);
    // The entry appears twice, first with 2 and then with 3, and the later one wins.
    EXPECT_EQ(p70->getEmissiveFactor(), 3.0);
    EXPECT_EQ(p70->getBumpFactor(), 1.0);  // the entry ends before its value

    const auto* p60 = static_cast<const fbxdoc::Material*>(objectOf(*scene, 3));
    // A Properties60 entry has three strings before its values where a Properties70 entry has
    // four, so 0.1, 0.2 and 0.3 start one field earlier here.
    EXPECT_EQ(p60->getEmissiveColor().g, 0.2f);
}

// Follows embedded image bytes from a Video element to the Texture that names it, once in binary
// and once in ASCII, where the content is stored differently.
TEST(Textures, EmbeddedMediaRawAndBase64) {
    // Binary: a texture whose media names a video with raw content.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    // The same string serves as the video's name and as the texture's Media value. The document
    // has no connections, so this match by name is all that ties the two together.
    const std::string video_name = objectName("image", "Video");
    const ScenePtr binary = load(buildBinary(
        {Node{"Objects",
              {},
              {Node{"Video",
                    {L(5), S(video_name), S("Clip")},
                    {Node{"Filename", {S("textures/image.png")}, {}}, Node{"Content", {R(png)}, {}}}},
               Node{"Texture",
                    {L(6), S(objectName("t", "Texture")), S("")},
                    {Node{"FileName", {S("C:/art/image.png")}, {}}, Node{"RelativeFilename", {S("image.png")}, {}},
                     Node{"Media", {S(video_name)}, {}}}},
               Node{"Texture", {L(7), S(objectName("u", "Texture")), S("")}, {Node{"Media", {S("other")}, {}}}},
               Node{"Video", {L(8), S("nothing"), S("Clip")}, {}}}}},
        7400));
    ASSERT_TRUE(binary);
    // Video 8 has neither a Filename nor a Content child and adds nothing to the count, so the
    // single entry at index 0 comes from video 5.
    ASSERT_EQ(binary->getEmbeddedDataCount(), 1);
    EXPECT_FALSE(binary->isEmbeddedBase64(0));
    EXPECT_EQ(str(binary->getEmbeddedFilename(0)), "textures/image.png");
    const auto* texture = static_cast<const fbxdoc::Texture*>(objectOf(*binary, 6));
    EXPECT_EQ(str(texture->getFileName()), "C:/art/image.png");
    EXPECT_EQ(str(texture->getRelativeFileName()), "image.png");
    const fbxdoc::DataSpan content = texture->getEmbeddedData();
    // The span of a raw property includes its four-byte length prefix. The 7 image bytes therefore
    // make a span of 11, and the first image byte, 0x89, sits at index 4.
    ASSERT_EQ(content.size(), 4 + png.size());
    EXPECT_EQ(content.begin[4], 0x89);
    // Texture 7 names a medium that no video carries. The lookup gives an empty span and the scene
    // still loads.
    EXPECT_TRUE(static_cast<const fbxdoc::Texture*>(objectOf(*binary, 7))->getEmbeddedData().empty());

    // ASCII: base64 text after an empty first field.
    const std::string objects =
        "\tVideo: 5, \"Video::image\", \"Clip\" {\n"
        "\t\tFilename: \"image.png\"\n"
        "\t\tContent: , \"iVBORw0KGgo=\"\n"
        "\t}\n"
        "\tTexture: 6, \"Texture::t\", \"\" {\n\t\tMedia: \"Video::image\"\n\t}\n";
    const ScenePtr text = load(asciiDocument(objects));
    ASSERT_TRUE(text);
    ASSERT_EQ(text->getEmbeddedDataCount(), 1);
    EXPECT_TRUE(text->isEmbeddedBase64(0));
    // Base64 content is handed out as the text in the file, not decoded. Callers need
    // isEmbeddedBase64 to know which form an index holds.
    EXPECT_EQ(str(text->getEmbeddedBase64Data(0)->value), "iVBORw0KGgo=");
    // The texture's Media does match the video here, yet getEmbeddedData stays empty because the
    // content is base64 text. It has to be fetched through the scene instead.
    EXPECT_TRUE(static_cast<const fbxdoc::Texture*>(objectOf(*text, 6))->getEmbeddedData().empty());
}

// Pairs a light and a camera that set properties with a plain one of each kind, so that values
// which are read can be told from defaults.
TEST(NodeAttributes, LightsAndCamerasWithDefaults) {
    const std::string objects =
        "\tNodeAttribute: 1, \"NodeAttribute::sun\", \"Light\" {\n"
        "\t\tProperties70:  {\n"
        "\t\t\tP: \"LightType\", \"enum\", \"\", \"\",1\n"
        "\t\t\tP: \"Color\", \"Color\", \"\", \"A\",1,0.5,0.25\n"
        "\t\t\tP: \"Intensity\", \"Number\", \"\", \"A\",250.5\n"
        "\t\t\tP: \"CastShadows\", \"bool\", \"\", \"\",0\n"
        "\t\t}\n\t}\n"
        "\tNodeAttribute: 2, \"NodeAttribute::plain\", \"Light\" {\n\t}\n"
        "\tNodeAttribute: 3, \"NodeAttribute::cam\", \"Camera\" {\n"
        "\t\tProperties70:  {\n"
        "\t\t\tP: \"ProjectionType\", \"enum\", \"\", \"\",0\n"
        "\t\t\tP: \"CameraProjectionType\", \"enum\", \"\", \"\",1\n"
        "\t\t\tP: \"OrthoZoom\", \"double\", \"Number\", \"\",2\n"
        "\t\t\tP: \"CameraOrthoZoom\", \"double\", \"Number\", \"\",3\n"
        "\t\t\tP: \"FocalLength\", \"Number\", \"\", \"A\",35\n"
        "\t\t\tP: \"BackgroundColor\", \"Color\", \"\", \"A\",0.1,0.2,0.3\n"
        "\t\t\tP: \"AutoComputeClipPanes\", \"bool\", \"\", \"\",0\n"
        "\t\t}\n\t}\n"
        "\tNodeAttribute: 4, \"NodeAttribute::plaincam\", \"Camera\" {\n\t}\n";
    const ScenePtr scene = load(asciiDocument(objects));
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getLightCount(), 2);
    ASSERT_EQ(scene->getCameraCount(), 2);
    const auto* sun = static_cast<const fbxdoc::Light*>(objectOf(*scene, 1));
    EXPECT_EQ(sun->getLightType(), 1);
    EXPECT_EQ(sun->getColor().g, 0.5f);
    EXPECT_EQ(sun->getIntensity(), 250.5);
    EXPECT_FALSE(sun->castsShadows());
    // An attribute describes a light but is not itself part of the node tree, unlike the Model
    // objects.
    EXPECT_FALSE(sun->is_node);
    const auto* plain = static_cast<const fbxdoc::Light*>(objectOf(*scene, 2));
    // CastShadows defaults to true, which is why the first light sets it to 0: only a value that
    // was really read can turn it off.
    EXPECT_TRUE(plain->castsShadows());
    EXPECT_EQ(plain->getIntensity(), 100.0);
    EXPECT_EQ(plain->getOuterAngle(), 45.0);
    EXPECT_EQ(plain->getDecayType(), 2);
    EXPECT_EQ(plain->getFog(), 50.0);

    const auto* cam = static_cast<const fbxdoc::Camera*>(objectOf(*scene, 3));
    // The camera carries two spellings of this property, 0 under ProjectionType and 1 under
    // CameraProjectionType, and ends with 1. The zoom pair below acts the same way, 2 and then 3
    // giving 3. In both pairs the prefixed entry also comes second.
    EXPECT_EQ(cam->getProjectionType(), 1);
    EXPECT_EQ(cam->getOrthoZoom(), 3.0);
    EXPECT_EQ(cam->getFocalLength(), 35.0);
    // The component is a double, but its value went through a float, so the expected number must
    // be rounded the same way. The plain literal 0.2 would not be equal.
    EXPECT_EQ(cam->getBackgroundColor().y, static_cast<double>(0.2f));
    EXPECT_FALSE(cam->getAutoComputeClipPanes());
    const auto* plain_cam = static_cast<const fbxdoc::Camera*>(objectOf(*scene, 4));
    EXPECT_EQ(plain_cam->getFilmHeight(), 36.0);
    EXPECT_EQ(plain_cam->getFilmWidth(), 24.0);
    EXPECT_EQ(plain_cam->getOrthoZoom(), 1.0);
    EXPECT_EQ(plain_cam->getNearPlane(), 0.1);
    EXPECT_EQ(plain_cam->getFarPlane(), 1000.0);
    EXPECT_EQ(plain_cam->getGateFit(), 2);
    // Clip planes are computed by default, so the explicit 0 on camera 3 shows that the property
    // is read.
    EXPECT_TRUE(plain_cam->getAutoComputeClipPanes());
}

}  // namespace
