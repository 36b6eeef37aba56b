/*
 * Builds the window, the context and GLEW's function table once and hands the same result to the
 * fixture and to MakeGlTestContextCurrent. A failed step is kept as text rather than thrown, so
 * later callers get the same reason without a second attempt. Before each test the context is made
 * current and the frame buffer and viewport are restored; other GL state carries over from the
 * test before.
 */
#include "support/gl_fixture.h"

#include <cstdlib>
#include <string>

#include <SDL.h>

namespace {

// An empty `error` is the sign of success: when GLEW fails, both pointers are already set.
struct GlContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
};

GlContext makeContext() {
    GlContext result;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        result.error = std::string("SDL_Init failed: ") + SDL_GetError();
        return result;
    }
    // SDL reads these attributes when it creates the window and the context, so they must come
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    result.window = SDL_CreateWindow("gl test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kGlTestWidth,
                                     kGlTestHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (result.window == nullptr) {
        result.error = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
        return result;
    }
    result.context = SDL_GL_CreateContext(result.window);
    if (result.context == nullptr) {
        result.error = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
        return result;
    }
    // Must be set before glewInit, which in turn needs the context that SDL_GL_CreateContext has
    // just made current.
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    // GLEW on a GLX context may report GLEW_ERROR_NO_GLX_DISPLAY under EGL; only real failures count.
    if (status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) {
        result.error = std::string("glewInit failed: ") + reinterpret_cast<const char*>(glewGetErrorString(status));
    }
    return result;
}

const GlContext& sharedContext() {
    static const GlContext context = makeContext();
    return context;
}

}  // namespace

void GlTest::SetUpTestSuite() { sharedContext(); }

void GlTest::SetUp() {
    const GlContext& context = sharedContext();
    // A failed ASSERT in SetUp makes GoogleTest skip the test's body, so no GL call runs without a
    // context.
    ASSERT_TRUE(context.error.empty()) << context.error;
    SDL_GL_MakeCurrent(context.window, context.context);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
}

std::string MakeGlTestContextCurrent() {
    const GlContext& context = sharedContext();
    if (context.error.empty()) SDL_GL_MakeCurrent(context.window, context.context);
    return context.error;
}
