/*
 * Draws a textured cube around the scene from a camera derived from the scene's own. For a frame,
 * setCamera stores that derived camera with the viewport, and render applies its projection, binds
 * the program and cube map and emits the triangles in immediate mode. init must come before both,
 * because setCamera fits the clip planes to the scale that init sets.
 */
#include "objects3d/skybox.h"

#include <stdexcept>
#include <utility>

#include <GL/glew.h>

#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texturecube.h"

Camera SkyBoxCamera(const Camera& sceneCamera, float scale) {
    Camera sky = sceneCamera;
    // With size 50 the scale is 500, so the planes lie at 0.5 and 5000; a corner is about 866 from
    // the cube's centre.
    sky.SetNearFar(scale * 0.001f, scale * 10.0f);
    const glm::vec3 eye = sceneCamera.eye * 0.1f;
    // Keeps the viewing direction: a scene eye (0, 0, 50) looking at the origin gives eye (0, 0,
    // 5) and target (0, 0, -45).
    const glm::vec3 target = sceneCamera.target - sceneCamera.eye + eye;
    sky.eye = eye;
    sky.target = target;
    sky.view = LookAtMatrix(eye, target, sky.up);
    return sky;
}

SkyBox::SkyBox() = default;

// Defined here, where ShaderProgram is complete: the header only declares it, and the unique_ptr
// needs the full type to delete it.
SkyBox::~SkyBox() = default;

SkyBox& SkyBox::operator=(SkyBox&& other) {
    initialised = other.initialised;
    cameraSet = other.cameraSet;
    camera = other.camera;
    viewportWidth = other.viewportWidth;
    viewportHeight = other.viewportHeight;
    aspect = other.aspect;
    position = other.position;
    scale = other.scale;
    rotation = other.rotation;
    cubeTexture = std::move(other.cubeTexture);
    colour = other.colour;
    program = std::move(other.program);
    return *this;
}

void SkyBox::init(const glm::vec3& centre, float size, std::shared_ptr<TextureCube> cube) {
    if (initialised) throw std::runtime_error("SkyBox::init() called twice!");
    program = std::make_unique<ShaderProgram>("data/effects/skybox/skybox.vert", "data/effects/skybox/skybox.frag");
    position = centre;
    scale = size * 10.0f;
    cubeTexture = std::move(cube);
    // Set last: if building the program throws, init can be called again.
    initialised = true;
}

void SkyBox::setCamera(const Camera& sceneCamera, int width, int height, float viewAspect) {
    camera = SkyBoxCamera(sceneCamera, scale);
    viewportWidth = width;
    viewportHeight = height;
    aspect = viewAspect;
    cameraSet = true;
}

void SkyBox::setCamera(const std::shared_ptr<Camera>& sceneCamera, int width, int height, float viewAspect) {
    if (!sceneCamera) throw std::invalid_argument("SkyBox::setCamera() without a camera");
    setCamera(*sceneCamera, width, height, viewAspect);
}

void SkyBox::render(double /*beats*/) {
    if (!initialised) throw std::runtime_error("SkyBox::render() called without initializing effect!");
    if (!cameraSet) throw std::runtime_error("SkyBox::render() called without setting camera first");

    camera.ApplyProjection(viewportWidth, viewportHeight, aspect);
    program->Bind();
    program->SetUniformVec3("Color", colour);

    glDisable(GL_ALPHA_TEST);
    // With the test off no depth is written either, so geometry drawn later covers the sky
    // whatever its distance.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeTexture ? cubeTexture->_texture_id : 0);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // A vertex is turned first, then scaled, then moved: the call nearest the vertices applies
    // first.
    glTranslatef(position.x, position.y, position.z);
    glScalef(scale, scale, scale);
    glRotatef(rotation, 0.0f, 1.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (const int corner : kSkyBoxTriangles) {
        const std::array<float, 3>& p = kSkyBoxCorners[static_cast<size_t>(corner)];
        glTexCoord3f(p[0], p[1], p[2]);
        glVertex3f(p[0], p[1], p[2]);
    }
    glEnd();
    glPopMatrix();

    glEnable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisable(GL_TEXTURE_CUBE_MAP);
}
