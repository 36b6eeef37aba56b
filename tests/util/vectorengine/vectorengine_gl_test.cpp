/*
 * Loads drawings from a data folder through VectorEngine and checks the loaded fields, the shared
 * shader program and the fatal exit on a refused drawing. Building an engine also builds the
 * program, so the tests run on the GL fixture, and the drawing must be written before the
 * constructor reads it.
 */
#include "util/vectorengine/vectorengine.h"

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "support/gl_fixture.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

constexpr const char* kDrawing = R"svg(<?xml version="1.0"?>
<svg width="400px" height="100px">
  <g transform="translate(5,5)">
    <path d="M 0 0 L 10 0 L 10 10 Z" style="fill:#ff0000;stroke:#0000ff;stroke-width:2"/>
  </g>
  <polygon points="-20,3 40,-7 8,90"/>
</svg>
)svg";

class VectorEngineTest : public GlTest {};

TEST_F(VectorEngineTest, ReadsTheDrawingAndBuildsTheProgram) {
    TempDataFolder folder;
    folder.write("data/drawing.svg", kDrawing);
    VectorEngine engine("data/drawing.svg", 2.0f);
    ASSERT_NE(VectorEngine::sharedProgram(), nullptr);
    EXPECT_EQ(VectorEngine::sharedProgram()->name(), "VectorEngine");
    EXPECT_EQ(engine.viewWidth, 400);
    // 400 by 100 is wider than the ratio 2, so the width stays and the height becomes 400 / 2.
    EXPECT_EQ(engine.viewHeight, 200);
    ASSERT_EQ(engine.paths.size(), 2u);
    EXPECT_TRUE(engine.paths[0]->hasFill);
    EXPECT_EQ(engine.paths[0]->strokeWidth, 2.0f);
    EXPECT_EQ(engine.minX, -20.0f);
    EXPECT_EQ(engine.minY, -7.0f);
    EXPECT_EQ(engine.maxX, 40.0f);
    EXPECT_EQ(engine.maxY, 90.0f);
    EXPECT_EQ(VectorEngine::styleValue("fill:#123;stroke:none", "stroke"), "none");

    const std::vector<glm::vec3> points = engine.flattenAll(0.0f);
    // The closed path gives its three corners and the return to its start; the polygon has no
    // close and gives three points. The group's translation does not move them.
    ASSERT_EQ(points.size(), 4u + 3u);
    EXPECT_EQ(points[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(points[4], glm::vec3(-20, 3, 0));
}

TEST_F(VectorEngineTest, ANewEngineReplacesTheSharedProgram) {
    TempDataFolder folder;
    folder.write("data/drawing.svg", kDrawing);
    VectorEngine first("data/drawing.svg", 1.0f);
    // Must be read before the second engine is built, as that deletes the program behind it even
    // though the first engine is still alive.
    const uint32_t firstProgram = VectorEngine::sharedProgram()->program_id();
    VectorEngine second("data/drawing.svg", 1.0f);
    // The new program is built before the old one goes, so it has another name.
    EXPECT_NE(VectorEngine::sharedProgram()->program_id(), firstProgram);
    EXPECT_FALSE(glIsProgram(firstProgram));
}

class VectorEngineDeathTest : public VectorEngineTest {
protected:
    void SetUp() override {
        // The threadsafe style starts the test binary again for the child, which then sets up its
        // own GL state instead of inheriting one through a fork. Googletest restores its flags
        // after a test, so this is set anew each time.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        VectorEngineTest::SetUp();
    }
};

// The patterns leave the source line number and the XML parser's wording open, so edits there do
// not break the test.
TEST_F(VectorEngineDeathTest, RefusedDrawingsAreFatal) {
    EXPECT_EXIT(
        {
            TempDataFolder folder;
            folder.write("data/bad.svg", "<svg width=\"1\" height=\"1\"><path d=\"M 0 0 T 1 1\"/></svg>");
            VectorEngine engine("data/bad.svg", 1.0f);
        },
        testing::ExitedWithCode(1),
        "src/util/vectorengine/vectorengine.cpp:[0-9]+:\nSupport for command T 1 1 not implemented yet!");
    EXPECT_EXIT(
        {
            TempDataFolder folder;
            folder.write("data/bad.svg", "<svg width=\"1\"");
            VectorEngine engine("data/bad.svg", 1.0f);
        },
        testing::ExitedWithCode(1), "Could not load data/bad.svg. Error='.*'. Exiting.");
}

}  // namespace
