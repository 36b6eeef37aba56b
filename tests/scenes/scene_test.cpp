/*
 * Checks what a Scene holds before anything sets it up: a 16:9 aspect, zero size and null music
 * and keyboard pointers.
 */
#include "scenes/scene.h"

#include <gtest/gtest.h>

namespace {

class EmptyScene : public Scene {
public:
    void init() override {}
    void draw() override {}
};

TEST(Scene, DefaultsBeforeTheManagerSetsThem) {
    const EmptyScene scene;
    EXPECT_FLOAT_EQ(scene.aspect, 16.0f / 9.0f);
    EXPECT_EQ(scene.width, 0);
    EXPECT_EQ(scene.height, 0);
    EXPECT_EQ(scene.music, nullptr);
    EXPECT_EQ(scene.keyboard, nullptr);
}

}  // namespace
