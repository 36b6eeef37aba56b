/*
 * Leaves the modelview matrix current and reset, so later fixed-function matrix calls do not alter
 * the projection.
 */
#include "scenes/scene.h"

#include <GL/glew.h>

void Scene::resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, newWidth, newHeight);
    glScissor(0, 0, newWidth, newHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
