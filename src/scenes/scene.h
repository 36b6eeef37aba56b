// The base of every scene: one visual part of a production, built, initialised, resized and drawn
// by the scene manager.
//
// The manager plants its shared services (input blocks, music clock, common frame buffer, model
// cache) and the view's aspect ratio before init(); per frame, while a scene track selects the
// scene, it calls resetGLState(), resize() with the bound buffer's size and draw().
#pragma once

#include <cstdint>

struct KeyboardState;
struct MouseState;
class Music;
class FBO;
class ModelCache;

class Scene {
public:
    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Loads the scene's assets and opens its sync tracks.
    virtual void init() = 0;
    // Renders one frame at the current music time into the bound frame buffer.
    virtual void draw() = 0;
    // Present for every scene and overridden by none.
    virtual void emptyHook() {}
    // Stores the size, resets the projection to identity and sets viewport and scissor box.
    virtual void resize(int width, int height);

    KeyboardState* keyboard = nullptr;
    MouseState* mouse = nullptr;
    Music* music = nullptr;
    FBO* commonFbo = nullptr;
    ModelCache* modelCache = nullptr;
    float aspect = 16.0f / 9.0f;
    int32_t width = 0;
    int32_t height = 0;
};
