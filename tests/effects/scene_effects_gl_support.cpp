/*
 * Sets up the global state around a scene effect's test and draws an effect into a prepared target
 * to read the result back. SetUp installs silent audio output, reset data files and a new
 * configuration; TearDown drops the configuration and resets the data files again, so settings do
 * not carry over to the next test.
 */
#include "scene_effects_gl_support.h"

#include <memory>

#include <gtest/gtest.h>

#include "brumsystem.h"
#include "platform/audio/audio_output.h"
#include "util/gl_state/gl_state.h"
#include "util/data/data.h"

void SceneEffectGlTest::SetUp() {
    // A forked child cannot use the parent's GL context: death tests start the program afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GlTest::SetUp();
    platform::set_audio_output_mode(platform::AudioOutputMode::Silent);
    DataFile::reset();
    g_dataFileMode = 0;
    getSystemGlobals().config = std::make_unique<SystemConfig>();
}

void SceneEffectGlTest::TearDown() {
    getSystemGlobals().config.reset();
    DataFile::reset();
}

Pixels SceneEffectGlTest::drawInto(FBO& target, const glm::vec4& background, const std::function<void()>& draw) {
    fillBuffer(target, [&](int32_t, int32_t) { return background; });
    resetGLState();
    target.bind(false);
    // fillBuffer writes colour only, so depth is cleared here, once the target is bound.
    glClear(GL_DEPTH_BUFFER_BIT);
    draw();
    target.unbind();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return readBuffer(target);
}

std::pair<GLint, GLint> blendFactors() {
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    return {source, destination};
}
