/*
 * Tests the parts of a light that need no GL context: its start values, the six cube-face
 * matrices, the values applied from tracks, the printed text, and transform_vec3. SetPosition()
 * changes the translation and SetNearFar() the projection, and both must leave faceViewProjections
 * up to date, since the tests read the matrices straight after either call. Points are projected
 * by hand to see where they land on a face.
 */
#include "util/light/light.h"

#include <limits>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "util/camera/cube_faces.h"

namespace {

TEST(Light, StartsAtTheOriginWithItsShadowMatricesReady) {
    const Light light;
    EXPECT_EQ(light.position, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(light.shadowNear, 0.01f);
    EXPECT_FLOAT_EQ(light.shadowFar, 20.0f);
    EXPECT_EQ(light.shadowSize, 4096);
    // The size of -1 and cube name 0 mean nothing is allocated yet. The GL objects appear with a
    // shadow pass, so a light can be built without a context.
    EXPECT_EQ(light.shadowAllocatedSize, -1);
    EXPECT_EQ(light.shadowCubeTexture, 0u);
    EXPECT_EQ(light.type, 1);
    EXPECT_TRUE(light.enabled);
    EXPECT_FALSE(light.castShadows);
    EXPECT_EQ(light.localDirection, glm::vec4(0.0f, 0.0f, -1.0f, 0.0f));
    ASSERT_EQ(light.faceViewProjections.size(), 6u);
    // The light is at the origin, where the translation is the identity, so two factors are enough
    // for an exact match.
    EXPECT_EQ(light.faceViewProjections[2], light.faceProjection * light.faceViews[2]);
    // A 90 degree view with aspect 1 gives 1 / tan(45 degrees) = 1, so six faces meet without
    // gaps. The -1 in [2][3] copies the negated view z into w, which makes the projection a
    // perspective one.
    EXPECT_FLOAT_EQ(light.faceProjection[0][0], 1.0f);
    EXPECT_FLOAT_EQ(light.faceProjection[2][3], -1.0f);
}

TEST(Light, NamesAreStoredLowerCase) {
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {{"KeyLight", "keylight"}, {"SUN_01", "sun_01"}, {"", ""}, {"already lower", "already lower"}};
    for (const auto& c : cases) {
        Light light;
        light.SetName(c.given);
        EXPECT_EQ(light.name, c.stored);
    }
}

// Every face view-projection puts the light on the axis of its face: the light itself at x = y = 0
// and points straight out along the face's direction in the middle of the face, inside the depth
// range between near and far.
TEST(Light, EachFaceViewProjectionCentresTheLightOnItsFace) {
    Light light;
    const glm::vec3 position(1.0f, 2.0f, 3.0f);
    light.SetPosition(position);
    EXPECT_EQ(light.translation * glm::vec4(position, 1.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    for (size_t face = 0; face < 6; ++face) {
        // At the light itself w is 0, so x and y are compared before any division.
        const glm::vec4 atLight = light.faceViewProjections[face] * glm::vec4(position, 1.0f);
        EXPECT_NEAR(atLight.x, 0.0f, 1e-5f) << face;
        EXPECT_NEAR(atLight.y, 0.0f, 1e-5f) << face;
        for (const float distance : {0.5f, 5.0f, 19.0f}) {
            const glm::vec3 out = position + CubeFaceDirections()[face].look * distance;
            const glm::vec4 clip = light.faceViewProjections[face] * glm::vec4(out, 1.0f);
            // w is the distance in front of the face's camera. The check is an ASSERT because the
            // lines below divide by it.
            ASSERT_GT(clip.w, 0.0f);
            EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f) << face;
            EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f) << face;
            EXPECT_GT(clip.z / clip.w, -1.0f);
            EXPECT_LT(clip.z / clip.w, 1.0f);
        }
    }
}

// The light stays at the origin, so world coordinates are also relative to it. Each point is 5
// units out along the face's axis and 1 to the side, and only the sign of its offset is tested.
TEST(Light, FaceOrientationMatchesTheCubeMapConvention) {
    Light light;
    // +X face: +Y of the world is down in the face's picture, -Z is to its right.
    const glm::vec4 up = light.faceViewProjections[0] * glm::vec4(5.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_LT(up.y / up.w, 0.0f);
    const glm::vec4 back = light.faceViewProjections[0] * glm::vec4(5.0f, 0.0f, -1.0f, 1.0f);
    EXPECT_GT(back.x / back.w, 0.0f);
    // +Y face: +Z of the world is up in the picture.
    const glm::vec4 front = light.faceViewProjections[2] * glm::vec4(0.0f, 5.0f, 1.0f, 1.0f);
    EXPECT_GT(front.y / front.w, 0.0f);
}

TEST(Light, SetNearFarRebuildsWithTheCurrentTranslation) {
    Light light;
    light.SetPosition({0.0f, 0.0f, 4.0f});
    // With near 1 and far 3, [2][2] = -(3 + 1) / (3 - 1) = -2 and [3][2] = -2 * 3 * 1 / (3 - 1) =
    // -3, the OpenGL form with depth from -1 to 1.
    light.SetNearFar(1.0f, 3.0f);
    EXPECT_FLOAT_EQ(light.faceProjection[2][2], -2.0f);
    EXPECT_FLOAT_EQ(light.faceProjection[3][2], -3.0f);
    // The comparison is exact, so the factors must be multiplied in the same order as in the
    // light; another grouping could round differently. With the light at z = 4, a rebuild without
    // the translation would not match.
    EXPECT_EQ(light.faceViewProjections[4], light.faceProjection * light.faceViews[4] * light.translation);
}

TEST(Light, TracksSetNearFarFromTheScaleAndTheColourFromHsl) {
    Light light;
    LightTrackValues values;
    values.position = {5.0f, 15.0f, 15.0f};
    values.hsl = {0.0f, 1.0f, 0.5f};  // pure red
    values.intensity = 3.0f;
    values.shadowClip = 0.25f;
    values.range = 40.0f;
    // The values are filled in by hand, so this path runs without a music clock.
    ApplyLightTracks(light, 10.0f, values);
    EXPECT_FLOAT_EQ(light.shadowNear, 0.01f);
    EXPECT_FLOAT_EQ(light.shadowFar, 20.0f);
    EXPECT_EQ(light.position, glm::vec4(5.0f, 15.0f, 15.0f, 1.0f));
    EXPECT_EQ(light.translation * light.position, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(light.color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(light.color.g, 0.0f, 1e-5f);
    EXPECT_NEAR(light.color.b, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(light.intensity, 3.0f);
    EXPECT_FLOAT_EQ(light.shadowClip, 0.25f);
    EXPECT_FLOAT_EQ(light.range, 40.0f);
}

TEST(Light, PrintDescribesTheLightAndTheConeOfASpot) {
    Light light;
    light.SetName("Spot");
    light.type = 2;
    light.SetPosition({1.0f, 2.0f, 3.0f});
    const std::string text = light.Print();
    EXPECT_NE(text.find("      Light [spot] type 2 (spot):\n"), std::string::npos) << text;
    EXPECT_NE(text.find("       position = (1, 2, 3)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("       cone = 0, 0.7853982"), std::string::npos) << text;
    // The same light with another type prints no cone, so the type alone decides.
    light.type = 1;
    EXPECT_EQ(light.Print().find("cone"), std::string::npos);
}

TEST(TransformVec3, TransformsThreeValuesInPlace) {
    std::vector<float> values{9.0f, 9.0f, 1.0f, 2.0f, 3.0f};
    // The start index counts floats, not vectors: elements 2 to 4 become 1 + 10, 2 + 20 and 3 +
    // 30, and the two before them stay.
    transform_vec3(glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 20.0f, 30.0f)), values, 2);
    EXPECT_EQ(values, (std::vector<float>{9.0f, 9.0f, 11.0f, 22.0f, 33.0f}));
}

TEST(TransformVec3, RefusesAVectorTooShortForTheStartIndex) {
    const glm::mat4 identity(1.0f);
    // Three floats must fit from the start index, so with five values 2 is the last valid start.
    // The largest value less one is included because adding 3 to it wraps round to 1, which a
    // simple start + 3 <= size check would accept.
    for (const size_t start : {size_t{3}, size_t{5}, size_t{100}, std::numeric_limits<size_t>::max() - 1}) {
        std::vector<float> values(5, 1.0f);
        try {
            transform_vec3(identity, values, start);
            ADD_FAILURE() << "no error for start " << start;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "transform_vec3 passed a vector that is too small");
        }
        // The refusal must come before any write, so the values are still as they were.
        EXPECT_EQ(values, std::vector<float>(5, 1.0f));
    }
    std::vector<float> empty;
    EXPECT_THROW(transform_vec3(identity, empty, 0), std::runtime_error);
}

}  // namespace
