// The glowing spheres' blending choice and their note-driven emission.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "scenes/glowblobs/glowblobs.h"

namespace {

TEST(GlowBlobsSpheres, BlendModeTruncates) {
    struct Row {
        float mode;
        uint32_t source;
        uint32_t destination;
    };
    // Truncation takes -0.9 to 0, where a floor would give -1 and so the additive pair. Whole
    // numbers other than 0 and 1 use GL_ONE, GL_ONE. 1.0e12 is beyond int32_t, and a plain cast of
    // it would be undefined.
    const Row table[] = {{0.0f, GL_SRC_ALPHA, GL_ONE}, {0.9f, GL_SRC_ALPHA, GL_ONE}, {-0.9f, GL_SRC_ALPHA, GL_ONE},
                         {1.5f, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {2.0f, GL_ONE, GL_ONE},
                         {-1.0f, GL_ONE, GL_ONE}, {1.0e12f, GL_ONE, GL_ONE}};
    for (const Row& row : table) {
        const BlendFactors blend = sphereBlendFactors(row.mode);
        EXPECT_EQ(blend.source, row.source) << row.mode;
        EXPECT_EQ(blend.destination, row.destination) << row.mode;
    }
}

TEST(GlowBlobsSpheres, MissingNoteLevelsLeaveTheirSpheresDark) {
    const glm::vec4 colour{0.2f, 1.0f, 0.2f, 0.2f};
    const std::vector<float> two{0.5f, 0.25f};
    // The level scales red, green and blue, and alpha takes no part: 0.25 * 0.2 = 0.05. With two
    // levels, index 2 is the first without one.
    EXPECT_EQ(sphereEmission(two, 1, colour), glm::vec3(0.05f, 0.25f, 0.05f));
    EXPECT_EQ(sphereEmission(two, 2, colour), glm::vec3(0.0f));
    EXPECT_EQ(sphereEmission({}, 0, colour), glm::vec3(0.0f));
}

}  // namespace
