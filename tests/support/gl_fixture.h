// GL test fixture: one hidden SDL2 window with a compatibility-profile OpenGL context and GLEW
// initialised, shared by every test of the program (made on first use, kept until exit).
//
//   class MyGlTest : public GlTest {};
//   TEST_F(MyGlTest, Draws) { ... GL calls ... }
#pragma once

#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>

// Size of the window's default frame buffer.
inline constexpr int kGlTestWidth = 64;
inline constexpr int kGlTestHeight = 64;

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};

// The same context for programs without the fixture (benchmarks): made on first use and made
// current; empty, or the reason it could not be made.
std::string MakeGlTestContextCurrent();
