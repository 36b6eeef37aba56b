// The fixture of the scene-owned effects' GL tests: a GL context, the engine's data files from the
// project root, and a fresh configuration without a music file, so that a `Music` made in a test
// runs on its dummy clock over the silent audio sink. Death tests run in a fresh process.
#pragma once

#include <functional>
#include <utility>

#include <GL/glew.h>
#include <glm/vec4.hpp>

#include "postproc_gl_support.h"
#include "support/gl_fixture.h"

class SceneEffectGlTest : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fills the target with the background, resets the GL state, runs `draw` with the target bound
    // (depth cleared), checks for GL errors and reads the target back.
    static Pixels drawInto(FBO& target, const glm::vec4& background, const std::function<void()>& draw);
};

// The RGB source and destination factors of the blend function.
std::pair<GLint, GLint> blendFactors();
